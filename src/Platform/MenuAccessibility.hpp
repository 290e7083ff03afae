#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// One element of an app's menu bar as the accessibility layer shows it: the bar, a title in it, a menu, an item.
// Every read answers nothing (or an empty list) when the app does not answer in time, has gone, or gives an
// unexpected value; no call blocks for long. Any thread: the menu command editor reads menus away from the main
// thread while the Ring presses items on it, so the back-ends keep their calls apart.
class MenuElement {
public:
    virtual ~MenuElement() = default;

    virtual std::vector<std::shared_ptr<MenuElement>> children() = 0;
    // A menu: the list a menu-bar title or a submenu item opens (not an item of it).
    virtual bool isMenu() = 0;
    virtual std::optional<std::string> title() = 0;
    virtual std::optional<bool> isEnabled() = 0;
    // Chooses the item as a click would; false when the app refused or did not answer.
    virtual bool press() = 0;
};

// The menu bars of running apps.
class MenuAccessibility {
public:
    virtual ~MenuAccessibility() = default;

    // The menu bar of the app with this process; null when it has none the program can read.
    virtual std::shared_ptr<MenuElement> menuBar(std::int32_t pid) = 0;
};

} // namespace orvane
