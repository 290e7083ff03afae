#include "Core/Actions/AppMenus.hpp"
#include "Platform/Sim/SimMenuAccessibility.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using sim::SimMenuElement;
using Path = std::vector<std::string>;

// File (New, Open Recent ▸ (Clear), ---, Close [disabled]), Format (Font ▸ (Bold, Bold)), Edit (Undo).
struct AppMenusTests : ::testing::Test {
    std::shared_ptr<sim::SimMenuAccessibility> accessibility = std::make_shared<sim::SimMenuAccessibility>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    AppMenus menus{accessibility, clock};
    std::shared_ptr<SimMenuElement> newItem, clear, close, bold;

    void SetUp() override {
        auto bar = accessibility->addMenuBar(42);
        auto file = bar->addSubmenu("File");
        newItem = file->add(SimMenuElement::item("New"));
        clear = file->addSubmenu("Open Recent")->add(SimMenuElement::item("Clear"));
        file->add(SimMenuElement::item(std::nullopt)); // separator
        file->add(SimMenuElement::item(""));
        close = file->add(SimMenuElement::item("Close", false));
        auto font = bar->addSubmenu("Format")->addSubmenu("Font");
        bold = font->add(SimMenuElement::item("Bold"));
        font->add(SimMenuElement::item("Bold"));
        bar->addSubmenu("Edit")->add(SimMenuElement::item("Undo"));
    }
};

TEST_F(AppMenusTests, PressFollowsTheExactPath) {
    struct Case {
        Path path;
        std::int32_t pid;
        bool pressed;
    };
    const Case cases[] = {
        {{"File", "New"}, 42, true},
        {{"File", "Open Recent", "Clear"}, 42, true},
        {{"file", "New"}, 42, false},           // titles match case-sensitively
        {{"File", "Open Recent"}, 42, false},   // opens a submenu
        {{"File", "Close"}, 42, false},         // disabled
        {{"Format", "Font", "Bold"}, 42, false}, // ambiguous
        {{"File", "Missing"}, 42, false},
        {{"File", "New"}, 43, false}, // no such app
        {{}, 42, false},              // the menu bar itself
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menus.press(c.path, c.pid), c.pressed) << ::testing::PrintToString(c.path);
    }
    EXPECT_EQ(newItem->pressCount(), 1);
    EXPECT_EQ(clear->pressCount(), 1);
    EXPECT_EQ(close->pressCount(), 0);
    EXPECT_EQ(bold->pressCount(), 0);
}

TEST_F(AppMenusTests, ChoicesListUniqueTitledItems) {
    EXPECT_EQ(menus.choices({}, 42), (std::vector<AppMenus::Choice>{{"File", true}, {"Format", true}, {"Edit", true}}));
    EXPECT_EQ(menus.choices({"File"}, 42),
              (std::vector<AppMenus::Choice>{{"New", false}, {"Open Recent", true}, {"Close", false}}));
    EXPECT_TRUE(menus.choices({"Format", "Font"}, 42).empty()); // both "Bold" items are left out
    EXPECT_TRUE(menus.choices({"Nope"}, 42).empty());
    EXPECT_TRUE(menus.choices({}, 7).empty());
}

TEST_F(AppMenusTests, NoLevelBelowTheSeventhIsRead) {
    auto deep = accessibility->addMenuBar(50);
    for (int level = 1; level <= 8; ++level) deep = deep->addSubmenu("L" + std::to_string(level));
    deep->add(SimMenuElement::item("Leaf"));
    const Path seven{"L1", "L2", "L3", "L4", "L5", "L6", "L7"};
    EXPECT_EQ(menus.choices(seven, 50), (std::vector<AppMenus::Choice>{{"L8", true}}));
    auto eight = seven;
    eight.push_back("L8");
    EXPECT_TRUE(menus.choices(eight, 50).empty());
}

TEST_F(AppMenusTests, ALevelIsReadOnlyUpToTheCapWhateverCountTheAppClaims) {
    auto big = accessibility->addMenuBar(60)->addSubmenu("Big");
    for (int i = 0; i < 250; ++i) big->add(SimMenuElement::item("Item " + std::to_string(i)));
    big->add(SimMenuElement::item("Last"));
    big->claimChildCount(2'000'000);

    const auto listed = menus.choices({"Big"}, 60);
    ASSERT_EQ(listed.size(), 200u);
    EXPECT_EQ(listed.back().title, "Item 199");
    EXPECT_EQ(big->childReads(), 200);
    // A press looks as far as the listing does: an item past the cap is never reached.
    EXPECT_TRUE(menus.press({"Big", "Item 199"}, 60));
    EXPECT_FALSE(menus.press({"Big", "Last"}, 60));
    EXPECT_EQ(big->childReads(), 600);
}

TEST_F(AppMenusTests, ASlowAppIsAskedOnlyUntilTheDeadline) {
    // Every question costs the app a tenth of a second.
    auto bar = accessibility->addMenuBar(70);
    const auto slow = [this](const std::shared_ptr<SimMenuElement>& element) {
        element->setOnQuestion([this] { clock->advance(0.1); });
        return element;
    };
    auto title = slow(bar->add(SimMenuElement::item("Slow")));
    auto menu = slow(title->add(SimMenuElement::menu()));
    std::vector<std::shared_ptr<SimMenuElement>> items;
    for (int i = 0; i < 60; ++i) items.push_back(slow(menu->add(SimMenuElement::item("Item " + std::to_string(i)))));

    const double start = clock->now();
    const auto listed = menus.choices({"Slow"}, 70);
    // No question is asked once the deadline has passed; the items read until then are listed, in menu order.
    EXPECT_LE(clock->now() - start, AppMenus::deadlineSeconds + 0.1 + 1e-9);
    ASSERT_FALSE(listed.empty());
    ASSERT_LT(listed.size(), items.size());
    for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], (AppMenus::Choice{"Item " + std::to_string(i), false}));

    // A press whose walk cannot finish in time presses nothing, and takes no longer.
    const double before = clock->now();
    EXPECT_FALSE(menus.press({"Slow", "Item 59"}, 70));
    EXPECT_LE(clock->now() - before, AppMenus::deadlineSeconds + 0.1 + 1e-9);
    EXPECT_EQ(items.back()->pressCount(), 0);

    // Each walk has a deadline of its own: a quick app answers in full right after.
    EXPECT_EQ(menus.choices({"Edit"}, 42), (std::vector<AppMenus::Choice>{{"Undo", false}}));
}

TEST_F(AppMenusTests, AnUnresponsiveAppPressesNothing) {
    newItem->setUnresponsive();
    EXPECT_FALSE(menus.press({"File", "New"}, 42));
    EXPECT_EQ(newItem->pressCount(), 0);
}

} // namespace
} // namespace orvane
