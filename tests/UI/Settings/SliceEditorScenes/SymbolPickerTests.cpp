/*
 * Exercises the symbol picker as a popup: opening it from a button, filtering, picking by mouse or
 * key, and walking the grid with the arrows. The bed opens it through openSymbolPicker, finds it
 * again as the application's active popup and records each symbol its callback reports. Keys are
 * sent straight to a chosen widget, and the result is read from the focus, the cells or the
 * recorded picks. Closing only schedules the popup's deletion, so tests and the bed's destructor
 * deliver deferred deletes themselves.
 */
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"
#include "UI/Settings/SliceEditor/SymbolPickerCell.hpp"
#include "UI/Settings/SliceEditor/SymbolPickerPopover.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvane {
namespace {

// A window with the icon button the picker opens from, and what the picker reported.
struct SymbolPickerBed {
    // Held by pointer because a QWidget may only be created once the application exists, which the
    // constructor body sees to first.
    std::unique_ptr<QWidget> window;
    // A child of the window, which deletes it.
    QWidget* anchor = nullptr;
    std::vector<std::string> picks;

    SymbolPickerBed() {
        ensureWidgetApp();
        QApplication::setPalette(WindowAppearance::palette(false));
        window = std::make_unique<QWidget>();
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->resize(400, 300);
        anchor = new QWidget(window.get());
        anchor->setGeometry(20, 100, 42, 22);
        window->show();
    }
    // A popup that a test left open is closed and really deleted here, before the window it was
    // opened from and the list its callback writes to are gone.
    ~SymbolPickerBed() {
        if (auto* open = picker()) open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Gives null when no picker became the active popup, so tests assert the result before using
    // it. The callback holds this bed, which must outlive the picker.
    SymbolPickerPopover* open(const std::string& selected) {
        openSymbolPicker(anchor, selected, [this](const std::string& symbol) { picks.push_back(symbol); });
        return picker();
    }
    static SymbolPickerPopover* picker() {
        return dynamic_cast<SymbolPickerPopover*>(QApplication::activePopupWidget());
    }
    // Goes to the given widget whether or not it has the focus, and sends only the press, without
    // a release.
    static void key(QWidget* to, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &press);
    }
    // Null when the current filter hides the symbol, so callers that dereference the result must
    // ask for one that is in the grid.
    static SymbolPickerCell* cell(SymbolPickerPopover& picker, const std::string& symbol) {
        for (auto* cell : picker.cells())
            if (cell->symbol() == symbol) return cell;
        return nullptr;
    }
};

TEST(SymbolPickerTests, OpensBesideTheButtonWithEverySymbolAndTheSlicesMarked) {
    SymbolPickerBed bed;
    auto* picker = bed.open("moon.fill");
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->cells().size(), 60u);
    EXPECT_EQ(picker->filterField()->placeholderText(), "Filter icons…");
    EXPECT_EQ(picker->filterField()->text(), "");
    std::vector<std::string> marked;
    for (auto* cell : picker->cells())
        if (cell->isSelected()) marked.push_back(cell->symbol());
    EXPECT_EQ(marked, (std::vector<std::string>{"moon.fill"}));
    // A cell is read by its icon's name, never by the stored symbol name.
    EXPECT_EQ(SymbolPickerBed::cell(*picker, "moon.fill")->toolTip(), "dark mode");
    EXPECT_EQ(SymbolPickerBed::cell(*picker, "moon.fill")->accessibleName(), "dark mode");
    const QPoint button = bed.anchor->mapToGlobal(QPoint(0, 0));
    // The picker's left edge lies at or beyond the button's right edge, so it does not cover the
    // button.
    EXPECT_GE(picker->x(), button.x() + bed.anchor->width());
    // A symbol typed by hand marks no cell.
    picker->close();
    picker = bed.open("custom.symbol");
    ASSERT_TRUE(picker);
    for (auto* cell : picker->cells()) EXPECT_FALSE(cell->isSelected()) << cell->symbol();
}

TEST(SymbolPickerTests, TheFilterNarrowsTheGridAsTheUserTypes) {
    SymbolPickerBed bed;
    auto* picker = bed.open("bolt.fill");
    ASSERT_TRUE(picker);
    picker->filterField()->setText(" Sound ");
    // Surrounding spaces and case do not count, and the section title matches, so its 12 symbols
    // all stay.
    EXPECT_EQ(picker->cells().size(), 12u);
    picker->filterField()->setText("fill");
    EXPECT_EQ(picker->cells().size(), 32u);
    // The mark of the slice's symbol must survive the grid being narrowed.
    EXPECT_TRUE(SymbolPickerBed::cell(*picker, "bolt.fill")->isSelected());
    // The filter is one string, not two words to be found separately, so nothing matches.
    picker->filterField()->setText("mic fill");
    EXPECT_TRUE(picker->cells().empty());
}

TEST(SymbolPickerTests, APickIsReportedOnceAndClosesThePicker) {
    SymbolPickerBed bed;
    auto* picker = bed.open("moon.fill");
    ASSERT_TRUE(picker);
    // Turns null when the popup is deleted, so the checks below can ask about it without touching
    // a dead object.
    QPointer<QWidget> open = picker;
    // Picking the symbol that is already selected is still reported.
    SymbolPickerBed::cell(*picker, "moon.fill")->click();
    EXPECT_EQ(bed.picks, (std::vector<std::string>{"moon.fill"}));
    EXPECT_FALSE(open && open->isVisible());
    // Without a running event loop the deletion scheduled by closing has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(open);

    picker = bed.open("moon.fill");
    ASSERT_TRUE(picker);
    // Return on a cell picks it just as a click does, even though the marked cell is another one.
    SymbolPickerBed::key(SymbolPickerBed::cell(*picker, "wifi"), Qt::Key_Return);
    EXPECT_EQ(bed.picks, (std::vector<std::string>{"moon.fill", "wifi"}));
}

TEST(SymbolPickerTests, ArrowKeysWalkTheGridAndEscClosesWithoutAPick) {
    SymbolPickerBed bed;
    auto* picker = bed.open("");
    ASSERT_TRUE(picker);
    const auto& cells = picker->cells();
    SymbolPickerBed::key(picker->filterField(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), cells[0]);
    SymbolPickerBed::key(cells[0], Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), cells[1]);
    // Down moves by a whole row of six: from index 1 to 7.
    SymbolPickerBed::key(cells[1], Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), cells[7]);
    // From the last row of a section down into the next section's first row, same column.
    SymbolPickerBed::key(cells[7], Qt::Key_Down);
    // The first section fills indexes 0 to 11, so 7 is column 1 of its last row and 13 is column 1
    // of the next section.
    EXPECT_EQ(QApplication::focusWidget(), cells[13]);
    SymbolPickerBed::key(cells[13], Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), cells[12]);
    // Sent to a first-row cell although the focus is on cell 12; above the first row lies the
    // filter field.
    SymbolPickerBed::key(cells[1], Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), picker->filterField());

    QPointer<QWidget> open = picker;
    SymbolPickerBed::key(picker->filterField(), Qt::Key_Escape);
    EXPECT_FALSE(open && open->isVisible());
    EXPECT_TRUE(bed.picks.empty());
}

TEST(SymbolPickerTests, RendersTheWholeCatalogAndAFilterInBothSchemes) {
    ensureWidgetApp();
    for (const bool dark : {false, true}) {
        // The palette is set before the popover is built, so each scheme's picker is created under
        // its own colors.
        QApplication::setPalette(WindowAppearance::palette(dark));
        for (const char* filter : {"", "fill"}) {
            // Built directly with an empty callback, since this test only renders and never picks.
            SymbolPickerPopover picker("moon.fill", {});
            picker.setAttribute(Qt::WA_DontShowOnScreen);
            picker.filterField()->setText(QString::fromUtf8(filter));
            picker.show();
            // Filter and scheme both go into the name, as in "symbol-picker-fill-dark", so the
            // four renders do not overwrite each other.
            const std::string name =
                std::string("symbol-picker") + (*filter ? "-fill" : "") + (dark ? "-dark" : "-light");
            saveRender(picker, name.c_str());
            // The width stays the same whether the grid is whole or filtered.
            EXPECT_EQ(picker.width(), 266);
            // The grid at its whole height, every symbol in sight.
            if (!*filter)
                saveRender(*picker.findChild<QScrollArea*>()->widget(), dark ? "symbol-grid-dark" : "symbol-grid-light");
        }
    }
}

} // namespace
} // namespace orvane
