// Qt and the test framework before the X headers: X11 defines names (None, Bool, Status) that they use.
#include "UI/Popover/MenuBarPopover.hpp"

#include <QLabel>

#include <gtest/gtest.h>

#include "UI/Panels/QtDesktopTest.hpp"
#include "UI/Panels/XTestUser.hpp"

namespace orvane::testing {
namespace {

class MenuBarPopoverOnX : public QtDesktopTest {};

// The popover holds the keyboard and the pointer only while it is open; a click anywhere else closes it and the
// window the user was typing into never loses the focus.
TEST_F(MenuBarPopoverOnX, OpensUnderTheItemAndAClickElsewhereClosesItWithoutMovingTheFocus) {
    const Window client = clients_->open({clients_->spawnProcess(), "editor", "Editor", 40, 300, 400, 200, false});
    XTestUser user(*clients_);
    ASSERT_TRUE(eventually([&] { return clients_->active() == client; }));
    const Window focused = user.inputFocus();

    auto* content = new QLabel(QStringLiteral("popover"));
    content->setFixedSize(300, 200);
    MenuBarPopover popover(content);
    const QRect item(500, 0, 24, 24);
    popover.open(item);
    ASSERT_TRUE(eventually([&] { return popover.isVisible() && !user.canGrabInput(); }));
    EXPECT_EQ(popover.geometry().top(), item.bottom() + 1 + 4);
    EXPECT_EQ(popover.geometry().center().x(), item.center().x());

    user.moveTo(900, 600);
    user.click();
    ASSERT_TRUE(eventually([&] { return !popover.isVisible(); }));
    EXPECT_TRUE(eventually([&] { return user.canGrabInput(); }));
    EXPECT_EQ(clients_->active(), client);
    EXPECT_EQ(user.inputFocus(), focused);
}

} // namespace
} // namespace orvane::testing
