/*
 * Shows a Group's children as selectable rows and opens a nested SliceEditor for the selected one.
 * Two events refresh it: a change of the observed selection, and a call to show with children or
 * Knobs that differ from those held. Both run showRows, which rebuilds the rows, and then
 * showChildEditor, which keeps, replaces or removes the nested editor. Clicks and edits leave
 * children_ alone and go out through select_ and callbacks_, so the display follows only when the
 * caller answers with a new selection or a call to show.
 */
#include "UI/Settings/SliceEditor/GroupChildrenEditor.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/EditorSymbolButton.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Kit/KitLayout.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/SliceEditor/Model/GroupChildrenRules.hpp"
#include "UI/Settings/SliceEditor/SliceEditor.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvane {

namespace {

// One child's row: a click anywhere outside its buttons selects the child.
class GroupChildRow final : public QWidget {
public:
    GroupChildRow(bool selected, std::function<void()> select) : selected_(selected), select_(std::move(select)) {
        setAttribute(Qt::WA_Hover);
    }

protected:
    // The accent tint marks the selected row. Other rows get a much fainter neutral fill: white at
    // 0.075 × 0.45 = 0.03375 opacity on dark, black at 0.05 × 0.45 = 0.0225 on light.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = OrvaneAccent::isDark(palette());
        QColor fill;
        if (selected_) {
            fill = OrvaneAccent::color(dark);
            fill.setAlphaF(dark ? 0.2F : 0.14F);
        } else {
            fill = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
            fill.setAlphaF((dark ? 0.075F : 0.05F) * 0.45F);
        }
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, fill);
    }
    // Selects on the press, not the release. The call can lead back into showRows while this
    // handler is still running, so nothing of the row is used after it.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && select_) select_();
    }

private:
    bool selected_;
    std::function<void()> select_;
};

} // namespace

// selected is kept by reference and must outlive the editor. select must be callable, since the
// rows call it untested, while each member of callbacks may be empty and is tested before use.
GroupChildrenEditor::GroupChildrenEditor(std::vector<SliceDefinition> children,
                                         const Observable<std::optional<int>>& selected,
                                         std::function<void(std::optional<int>)> select, KnobsFile knobs,
                                         Callbacks callbacks, const Platform* platform, KitDetent detent,
                                         QWidget* parent)
    : QWidget(parent), children_(std::move(children)), selected_(selected), select_(std::move(select)),
      knobs_(std::move(knobs)), callbacks_(std::move(callbacks)), platform_(platform), detent_(std::move(detent)) {
    setAccessibleName(QStringLiteral("Children"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* headerRow = new QHBoxLayout;
    header_ = styledLabel("", {12, QFont::DemiBold});
    headerRow->addWidget(header_);
    headerRow->addStretch(1);
    PillButton::Options addLook;
    addLook.symbol = "plus";
    add_ = new PillButton("Add", addLook, nullptr);
    addMenu_ = new QMenu(add_);
    addMenu_->setAccessibleName(QStringLiteral("Add"));
    // A section without a title puts its items straight into the Add menu; a titled one gets a
    // submenu. Each action copies its child, because the loop variable is gone by the time the
    // action is chosen.
    for (const auto& section : GroupChildrenRules::addMenu()) {
        QMenu* menu = section.title.empty() ? addMenu_ : addMenu_->addMenu(menuText(section.title));
        for (const auto& item : section.items) {
            menu->addAction(menuText(item.title), this, [this, child = item.child] {
                if (callbacks_.add) callbacks_.add(child);
            });
        }
    }
    // QRect::bottom() is the last row inside the button, so with a height of 24 the menu opens at
    // y = 23 + 4 = 27.
    QObject::connect(add_, &QAbstractButton::clicked, this,
                     [this] { addMenu_->popup(add_->mapToGlobal(QPoint(0, add_->rect().bottom() + 4))); });
    headerRow->addWidget(add_);
    column->addLayout(headerRow);

    emptyHint_ = styledLabel(GroupChildrenRules::kEmptyHint, {10.5, QFont::Normal, true}, true);
    column->addWidget(emptyHint_);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(8);
    column->addLayout(rows_);
    divider_ = new Hairline(Qt::Horizontal);
    column->addWidget(divider_);
    childColumn_ = new QVBoxLayout;
    childColumn_->setSpacing(0);
    column->addLayout(childColumn_);

    // The value passed in is ignored: both methods read selected_.get(), so the observable must
    // already hold the new index when it calls its observers. The header, hint, layouts and
    // divider above have to exist before the first refresh.
    watch_ = selected_.observe([this](const std::optional<int>&) {
        showRows();
        showChildEditor();
    });
    showRows();
    showChildEditor();
}

// Equal data returns early and leaves the rows and the nested editor untouched. Otherwise
// children_ is overwritten, which ends the validity of references into it.
void GroupChildrenEditor::show(const std::vector<SliceDefinition>& children, const KnobsFile& knobs) {
    if (children == children_ && knobs == knobs_) return;
    children_ = children;
    knobs_ = knobs;
    showRows();
    showChildEditor();
}

void GroupChildrenEditor::showRows() {
    const std::size_t count = children_.size();
    header_->setText(QString::fromStdString(GroupChildrenRules::header(count)));
    add_->setEnabled(GroupChildrenRules::canAdd(count));
    emptyHint_->setVisible(count == 0);
    // The rows may be running the click that asked for this.
    KitLayout::clearLater(*rows_);
    // The rules turn the caller's selection into an optional position, which must be below count
    // because showChildEditor indexes children_ with it.
    const auto edited = GroupChildrenRules::edited(selected_.get(), count);
    for (std::size_t i = 0; i < count; ++i) {
        const SliceDefinition& child = children_[i];
        // An empty optional equals no position, so without a selection every row is drawn
        // unselected.
        const bool selected = edited == i;
        const int index = static_cast<int>(i);
        // Handlers capture the position, not the child. That stays right because the rows are
        // rebuilt whenever children_ changes.
        auto* row = new GroupChildRow(selected, [this, index] { select_(index); });
        row->setAccessibleName(QString::fromStdString(child.title));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(7, 5, 7, 5);
        layout->setSpacing(6);
        auto* symbol = new PlainLabel(KitSymbol::text(child.symbol));
        symbol->setFont(KitSymbol::font(15));
        symbol->setFixedWidth(16);
        symbol->setAlignment(Qt::AlignCenter);
        QPalette ink = symbol->palette();
        QColor colour = selected ? OrvaneAccent::color(palette()) : palette().color(QPalette::WindowText);
        if (!selected) colour.setAlphaF(0.55F);
        ink.setColor(QPalette::WindowText, colour);
        symbol->setPalette(ink);
        layout->addWidget(symbol);
        layout->addWidget(styledLabel(child.title, {12, selected ? QFont::DemiBold : QFont::Normal}), 1);
        const auto buttons = GroupChildrenRules::buttons(child.title, i, count);
        // Asks for a move without making it: the row at index 2 sends (2, -1), and the order on
        // screen changes once show brings the new children.
        auto* earlier = new EditorSymbolButton("chevron.up", buttons.earlierLabel, [this, index] {
            if (callbacks_.move) callbacks_.move(index, -1);
        });
        earlier->setEnabled(buttons.earlier);
        auto* later = new EditorSymbolButton("chevron.down", buttons.laterLabel, [this, index] {
            if (callbacks_.move) callbacks_.move(index, 1);
        });
        later->setEnabled(buttons.later);
        auto* remove = new EditorSymbolButton("minus.circle", buttons.removeLabel, [this, index] {
            if (callbacks_.remove) callbacks_.remove(index);
        });
        layout->addWidget(earlier);
        layout->addWidget(later);
        layout->addWidget(remove);
        rows_->addWidget(row);
    }
}

// Ends in one of three states: no editor when nothing valid is selected, the current editor
// refreshed when the child's id is unchanged, or a new editor for another child.
void GroupChildrenEditor::showChildEditor() {
    const auto edited = GroupChildrenRules::edited(selected_.get(), children_.size());
    divider_->setVisible(edited.has_value());
    if (!edited) {
        // Forgetting the id and the pointer together keeps the next selection from calling show on
        // an editor that is being cleared away.
        childID_.clear();
        childEditor_ = nullptr;
        KitLayout::clearLater(*childColumn_);
        return;
    }
    const SliceDefinition& child = children_[*edited];
    // The same child keeps its editor, and with it what is being typed and the problem line.
    if (childEditor_ && childID_ == child.id) {
        childEditor_->show(child, knobs_);
        return;
    }
    KitLayout::clearLater(*childColumn_);
    SliceEditorContext context;
    context.slice = child;
    context.allowsGroup = false;
    context.knobs = knobs_;
    // The child is found by its identifier when it changes, since a move gives it another index.
    context.onChange = [this, id = child.id](const SliceDefinition& changed) -> SliceEditorContext::Answer {
        // replace may lead to show, which overwrites children_ under this loop, so the loop
        // returns at once with the answer. If the child has been removed meanwhile, no id matches
        // and the change is dropped.
        for (std::size_t i = 0; i < children_.size(); ++i) {
            if (children_[i].id == id && callbacks_.replace) return callbacks_.replace(static_cast<int>(i), changed);
        }
        return std::nullopt;
    };
    context.onKnobs = [this](const KnobsFile& changed) -> SliceEditorContext::Answer {
        return callbacks_.onKnobs ? callbacks_.onKnobs(changed) : std::nullopt;
    };
    context.platform = platform_;
    context.detent = detent_;
    childEditor_ = new SliceEditor(std::move(context));
    // context.slice was a copy, so child.id can still be read after context has been moved away.
    childID_ = child.id;
    childColumn_->addWidget(childEditor_);
}

} // namespace orvane
