/*
 * Builds the icon picker and keeps its grid in step with the filter text and the keyboard. The
 * constructor makes the cells of the whole catalog, hidden and unplaced, and showFiltered() then
 * places the kept ones, at first and after every text change. The same pass rebuilds two views of
 * the shown cells, a flat list and a list of rows, which step() uses to find the neighbour for an
 * arrow key. Key presses of the field and the cells come through eventFilter() before those
 * widgets handle them.
 */
#include "UI/Settings/SliceEditor/SymbolPickerPopover.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/SliceEditor/Model/SymbolFilter.hpp"
#include "UI/Settings/SliceEditor/SliceFieldSurface.hpp"
#include "UI/Settings/SliceEditor/SymbolPickerCell.hpp"
#include "UI/Text/PlainText.hpp"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

constexpr int kPickerWidth = 266;
constexpr int kPadding = 12;
constexpr int kGridHeight = 230;
// Six cells of 34 with five gaps of 6 take 234 pixels. The width of 266 less the leading padding
// of 12 is 254, so 20 remain for the scroll bar.
constexpr int kColumns = 6;
constexpr int kCellGap = 6;
constexpr double kFieldRadius = 7;

} // namespace

SymbolPickerPopover::SymbolPickerPopover(std::string selected, std::function<void(const std::string&)> onPick,
                                         QWidget* parent)
    : QWidget(parent), selected_(std::move(selected)), onPick_(std::move(onPick)) {
    setAccessibleName(QStringLiteral("Choose an icon"));
    setFixedWidth(kPickerWidth);
    auto* column = new QVBoxLayout(this);
    // The grid reaches the trailing edge, so its scroll bar sits in the padding rather than over the last column.
    column->setContentsMargins(kPadding, kPadding, 0, kPadding);
    column->setSpacing(10);

    filterBox_ = new QWidget(this);
    auto* fieldRow = new QHBoxLayout(filterBox_);
    fieldRow->setContentsMargins(8, 5, 8, 5);
    fieldRow->setSpacing(6);
    auto* glass = new PlainLabel(KitSymbol::text("magnifyingglass"), filterBox_);
    glass->setFont(KitSymbol::font(14));
    // The placeholder's ink, so it follows the palette the opener hands over.
    glass->setForegroundRole(QPalette::PlaceholderText);
    filter_ = new QLineEdit(filterBox_);
    filter_->setFrame(false);
    filter_->setPlaceholderText(QStringLiteral("Filter icons…"));
    filter_->setAccessibleName(QStringLiteral("Filter icons"));
    QFont fieldFont = filter_->font();
    fieldFont.setPointSizeF(12);
    filter_->setFont(fieldFont);
    // The field's own background is made transparent so that the rounded fill painted by
    // paintEvent() shows through.
    QPalette clear = filter_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    filter_->setPalette(clear);
    filter_->installEventFilter(this);
    QObject::connect(filter_, &QLineEdit::textChanged, this, [this] { showFiltered(); });
    fieldRow->addWidget(glass);
    fieldRow->addWidget(filter_, 1);
    auto* fieldLine = new QHBoxLayout;
    // The column has no trailing margin, so the field's line brings its own.
    fieldLine->setContentsMargins(0, 0, kPadding, 0);
    fieldLine->addWidget(filterBox_);
    column->addLayout(fieldLine);

    grid_ = new QScrollArea(this);
    grid_->setFixedHeight(kGridHeight);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setWidgetResizable(true);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->viewport()->setAutoFillBackground(false);
    column->addWidget(grid_);

    // Every section and cell is made once; the filter only hides and places them.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(12);
    grid_->setWidget(content);
    QWidget* previous = filter_;
    for (const SymbolFilter::Section& catalogSection : SymbolFilter::catalog()) {
        Section section;
        section.box = new QWidget(content);
        auto* stack = new QVBoxLayout(section.box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        stack->addWidget(styledLabel(std::string(catalogSection.title), {10.5, QFont::DemiBold, true}));
        section.grid = new QGridLayout;
        section.grid->setHorizontalSpacing(kCellGap);
        section.grid->setVerticalSpacing(kCellGap);
        // Column 6 lies past the last cell column and stays empty. It takes the spare width, which
        // keeps the cells together at the leading edge.
        section.grid->setColumnStretch(kColumns, 1);
        stack->addLayout(section.grid);
        for (std::string_view name : catalogSection.symbols) {
            const std::string symbol(name);
            auto* cell = new SymbolPickerCell(symbol, symbol == selected_, section.box);
            cell->installEventFilter(this);
            QObject::connect(cell, &QAbstractButton::clicked, this, [this, symbol] {
                if (onPick_) onPick_(symbol);
            });
            // Tab goes from the field through the symbols in catalog order, skipping the hidden ones.
            QWidget::setTabOrder(previous, cell);
            previous = cell;
            section.cells.push_back(cell);
            // The -1 agrees with the hidden cell below, so the first showFiltered() sees each kept
            // cell as changed and places it.
            section.slots.push_back(-1);
            cell->hide();
        }
        sections->addWidget(section.box);
        sections_.push_back(std::move(section));
    }
    sections->addStretch(1);
    showFiltered();
}

// Walks the catalog and sections_ by the same index, which works because the constructor adds one
// section per catalog entry in the same order. Matches are found by section title, since a section
// with nothing left may be missing from them. The flat list and the rows are rebuilt from scratch
// on each call, while the grid is only changed where a cell's slot differs.
void SymbolPickerPopover::showFiltered() {
    const auto matches = SymbolFilter::filtered(filter_->text().toStdString());
    cells_.clear();
    rows_.clear();
    const auto& catalog = SymbolFilter::catalog();
    for (std::size_t s = 0; s < catalog.size(); ++s) {
        Section& section = sections_[s];
        const auto match = std::find_if(matches.begin(), matches.end(),
                                        [&](const SymbolFilter::Match& m) { return m.title == catalog[s].title; });
        section.box->setVisible(match != matches.end());
        // Only the cells that come, go or move are touched: most keystrokes change few of them.
        int placed = 0;
        for (std::size_t i = 0; i < section.cells.size(); ++i) {
            SymbolPickerCell* cell = section.cells[i];
            const bool kept = match != matches.end() && std::find(match->symbols.begin(), match->symbols.end(),
                                                                  cell->symbol()) != match->symbols.end();
            // Kept cells close up: if only cells 1, 4 and 7 of a section are kept, they get slots
            // 0, 1 and 2. With six columns, slot 7 would be row 1, column 1.
            const int slot = kept ? placed++ : -1;
            if (slot != section.slots[i]) {
                // Only a placed cell is in the layout. When the filter widens, a cell may take a
                // place that a later cell holds until its own turn in this loop; the grid layout
                // allows two items in one place meanwhile.
                if (section.slots[i] >= 0) section.grid->removeWidget(cell);
                if (slot >= 0) section.grid->addWidget(cell, slot / kColumns, slot % kColumns, Qt::AlignCenter);
                cell->setVisible(kept);
                section.slots[i] = slot;
            }
            if (!kept) continue;
            const int col = slot % kColumns;
            // Slots restart at 0 in each section, so a section always begins a new row and
            // rows_.back() exists by the time a cell is pushed.
            if (col == 0) rows_.emplace_back();
            rows_.back().push_back(cell);
            cells_.push_back(cell);
        }
    }
}

// Looks the cell up among the shown rows, then moves by one cell in the flat list for Left and
// Right, or by one row for Up and Down, so both cross section borders. An arrow with nowhere to go
// is still consumed and the focus stays. A cell that is not shown gives false.
bool SymbolPickerPopover::step(SymbolPickerCell* from, int key) {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const auto& row = rows_[r];
        const auto at = std::find(row.begin(), row.end(), from);
        if (at == row.end()) continue;
        const auto column = static_cast<std::size_t>(at - row.begin());
        const auto flat = std::find(cells_.begin(), cells_.end(), from);
        SymbolPickerCell* to = nullptr;
        switch (key) {
        case Qt::Key_Left:
            if (flat != cells_.begin()) to = *(flat - 1);
            break;
        case Qt::Key_Right:
            if (flat + 1 != cells_.end()) to = *(flat + 1);
            break;
        case Qt::Key_Up:
            // A shorter row is entered at its last cell: from column 4 into a row of two cells the
            // focus lands on column 1. Rows are created together with their first cell, so size()
            // - 1 cannot wrap around. From the top row, Up returns to the field.
            if (r > 0) to = rows_[r - 1][std::min(column, rows_[r - 1].size() - 1)];
            else filter_->setFocus(Qt::ShortcutFocusReason);
            break;
        case Qt::Key_Down:
            if (r + 1 < rows_.size()) to = rows_[r + 1][std::min(column, rows_[r + 1].size() - 1)];
            break;
        default:
            return false;
        }
        if (to) {
            to->setFocus(Qt::TabFocusReason);
            grid_->ensureWidgetVisible(to, 0, kCellGap);
        }
        return true;
    }
    return false;
}

bool SymbolPickerPopover::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == filter_) {
        // Every other key is left to the line edit, as is Down when the filter matches nothing.
        if (key != Qt::Key_Down || cells_.empty()) return false;
        cells_.front()->setFocus(Qt::TabFocusReason);
        grid_->ensureWidgetVisible(cells_.front(), 0, kCellGap);
        return true;
    }
    if (auto* cell = dynamic_cast<SymbolPickerCell*>(watched)) return step(cell, key);
    return QWidget::eventFilter(watched, event);
}

// Receives the keys that the focused child leaves unhandled. Esc closes without calling onPick_.
void SymbolPickerPopover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SymbolPickerPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(KitColors::at(palette().color(QPalette::WindowText), 0.18));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QPainterPath field;
    // The box is a direct child, so its geometry is already in this widget's coordinates. Children
    // paint after their parent, which puts this fill beneath the magnifier and the text.
    field.addRoundedRect(QRectF(filterBox_->geometry()), kFieldRadius, kFieldRadius);
    painter.fillPath(field, SliceFieldSurface::fill(dark));
}

} // namespace orvane
