#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/Kit/PressDownButton.hpp"
#include "UI/Settings/SliceEditor/Model/ActionPickerModel.hpp"
#include "UI/Settings/SliceEditor/SliceFieldSurface.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace orvane {

namespace {

constexpr int kPickerListHeight = 174;
constexpr int kPickerRowSymbolWidth = 18;
constexpr int kPickerRowGap = 7;
constexpr int kPickerRowPadX = 7;
constexpr int kPickerRowPadY = 5;

// One catalog Action: its symbol, its title and its category, the slice's own Action tinted. It reads as a checked
// button, so a screen reader says which Action the slice runs; a click never unchecks it, since the slice decides.
class ActionPickerRow final : public PressDownButton {
public:
    ActionPickerRow(const ActionLibrary::Entry& entry, bool selected, QWidget* parent = nullptr)
        : PressDownButton(parent),
          symbol_(KitSymbol::text(entry.symbol)),
          category_(QString::fromUtf8(title(entry.category).data(), static_cast<int>(title(entry.category).size()))) {
        setText(QString::fromStdString(entry.title));
        setAccessibleName(text());
        setAccessibleDescription(category_);
        setCheckable(true);
        setChecked(selected);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override {
        const int line = std::max(QFontMetrics(titleFont()).height(), QFontMetrics(KitSymbol::font(12)).height());
        return {200, line + 2 * kPickerRowPadY};
    }

protected:
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        applyPress(painter);
        const bool dark = OrvaneAccent::isDark(palette());
        const QColor accent = OrvaneAccent::color(dark);
        const QColor ink = palette().color(QPalette::WindowText);
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(KitColors::at(accent, dark ? 0.22 : 0.14));
            painter.drawRoundedRect(area, 6, 6);
        } else if (hover() > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(KitColors::at(ink, 0.05 * hover()));
            painter.drawRoundedRect(area, 6, 6);
        }
        if (hasFocus()) {
            painter.setPen(QPen(accent, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
        const QRect content = rect().adjusted(kPickerRowPadX, kPickerRowPadY, -kPickerRowPadX, -kPickerRowPadY);
        painter.setFont(KitSymbol::font(12));
        painter.setPen(isChecked() ? accent : KitColors::at(ink, 0.6));
        const QRect symbolBox(content.left(), content.top(), kPickerRowSymbolWidth, content.height());
        painter.drawText(symbolBox, Qt::AlignCenter, symbol_);

        QFont small = font();
        small.setPixelSize(10); // 9.5 points, as near as whole pixels come
        const int categoryWidth = QFontMetrics(small).horizontalAdvance(category_);
        painter.setFont(small);
        painter.setPen(KitColors::at(ink, 0.35));
        painter.drawText(content, Qt::AlignRight | Qt::AlignVCenter, category_);

        const int titleLeft = symbolBox.right() + 1 + kPickerRowGap;
        const QRect titleBox(titleLeft, content.top(), content.right() - titleLeft - categoryWidth - kPickerRowGap,
                             content.height());
        painter.setFont(titleFont());
        painter.setPen(ink);
        painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(titleFont()).elidedText(text(), Qt::ElideRight, titleBox.width()));
    }

private:
    QFont titleFont() const {
        QFont title = font();
        title.setPixelSize(12);
        title.setWeight(isChecked() ? QFont::DemiBold : QFont::Normal);
        return title;
    }

    QString symbol_;
    QString category_;
};

// Down and Up walk from the search field into the rows the search shows and between them, as Tab does; Up from the
// first row goes back to the field.
class ActionPickerArrows final : public QObject {
public:
    ActionPickerArrows(QLineEdit* search, QScrollArea* scroll, std::shared_ptr<std::vector<ActionPickerRow*>> rows)
        : QObject(search), search_(search), scroll_(scroll), rows_(std::move(rows)) {
        search_->installEventFilter(this);
        for (ActionPickerRow* row : *rows_) row->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Down && key->key() != Qt::Key_Up) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        std::vector<ActionPickerRow*> shown;
        for (ActionPickerRow* row : *rows_)
            if (!row->isHidden()) shown.push_back(row);
        const auto at = std::find(shown.begin(), shown.end(), watched);
        const long from = watched == search_ ? -1 : at == shown.end() ? -2 : at - shown.begin();
        if (from == -2) return false;
        const long to = from + (key->key() == Qt::Key_Down ? 1 : -1);
        if (to == -1) {
            search_->setFocus(Qt::BacktabFocusReason);
        } else if (to >= 0 && to < static_cast<long>(shown.size())) {
            QWidget* row = shown[static_cast<std::size_t>(to)];
            row->setFocus(key->key() == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            scroll_->ensureWidgetVisible(row, 0, 0);
        }
        return to >= -1;
    }

private:
    QLineEdit* search_;
    QScrollArea* scroll_;
    std::shared_ptr<std::vector<ActionPickerRow*>> rows_;
};

QWidget* actionPickerNote(const ActionPickerModel::Note& note) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("actionPickerNote"));
    line->setAccessibleName(QString::fromStdString(note.text));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* symbol = new PlainLabel(KitSymbol::text(note.symbol));
    symbol->setFont(KitSymbol::font(11));
    auto* text = new PlainLabel(QString::fromStdString(note.text));
    text->setWordWrap(!note.warning);
    if (note.warning) {
        TextStyle{10.5}.apply(*text);
        for (QLabel* label : {symbol, text}) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, KitColors::orange(OrvaneAccent::isDark(palette)));
            label->setPalette(palette);
        }
    } else {
        TextStyle{10.5, QFont::Normal, true}.apply(*text);
        TextStyle{11, QFont::Normal, true}.apply(*symbol);
        symbol->setFont(KitSymbol::font(11));
    }
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    return line;
}

} // namespace

QWidget* makeActionPicker(const SliceEditorContext& context, const std::string& selected) {
    auto* picker = new QWidget;
    picker->setAccessibleName(QStringLiteral("Actions"));
    auto* column = new QVBoxLayout(picker);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* searchRow = new SliceFieldSurface(7);
    auto* searchLine = new QHBoxLayout(searchRow);
    searchLine->setContentsMargins(8, 5, 8, 5);
    searchLine->setSpacing(6);
    auto* glass = new PlainLabel(KitSymbol::text("magnifyingglass"));
    TextStyle{11, QFont::Normal, true}.apply(*glass);
    glass->setFont(KitSymbol::font(11));
    auto* search = new QLineEdit;
    search->setFrame(false);
    search->setPlaceholderText(QStringLiteral("Search actions"));
    search->setAccessibleName(QStringLiteral("Search actions"));
    search->setAttribute(Qt::WA_MacShowFocusRect, false);
    search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    QFont searchFont = search->font();
    searchFont.setPixelSize(12);
    search->setFont(searchFont);
    searchLine->addWidget(glass);
    searchLine->addWidget(search, 1);
    column->addWidget(searchRow);

    auto* well = new SliceFieldSurface(8, 0.6);
    well->setFixedHeight(kPickerListHeight);
    auto* wellLayout = new QVBoxLayout(well);
    wellLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAccessibleName(QStringLiteral("Actions list"));
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(3, 3, 3, 3);
    rows->setSpacing(1);

    // Every row is made once; a search only shows and hides them, so a keystroke costs no widget building.
    auto shownRows = std::make_shared<std::vector<ActionPickerRow*>>();
    const auto shared = std::make_shared<const SliceEditorContext>(context);
    for (const auto& entry : ActionLibrary::entries()) {
        auto* row = new ActionPickerRow(entry, entry.id == selected);
        QObject::connect(row, &QAbstractButton::clicked, row, [shared, &entry] {
            shared->change(ActionPickerModel::pick(shared->slice, entry));
            shared->detent.tick();
        });
        rows->addWidget(row);
        shownRows->push_back(row);
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    // The scroll area paints its content's background by default; the well behind it is the background here.
    list->setAutoFillBackground(false);
    wellLayout->addWidget(scroll);
    column->addWidget(well);

    QObject::connect(search, &QLineEdit::textChanged, picker,
                     [shownRows, kept = context.query](const QString& query) {
                         if (kept) *kept = query.toStdString();
                         const auto flags = ActionPickerModel::shown(query.toStdString());
                         for (std::size_t i = 0; i < flags.size(); ++i) (*shownRows)[i]->setVisible(flags[i]);
                     });
    if (context.query) search->setText(QString::fromStdString(*context.query));
    new ActionPickerArrows(search, scroll, shownRows);

    for (const auto& note : ActionPickerModel::notes(selected)) column->addWidget(actionPickerNote(note));
    return picker;
}

} // namespace orvane
