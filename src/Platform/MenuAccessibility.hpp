#pragma once

#include "Base/Support/Deadline.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

// One element of an app's menu bar as the accessibility layer shows it: the bar, a title in it, a menu, an item.
// Every read answers nothing (zero, null) when the app does not answer in time, has gone, or gives an unexpected
// value; each call waits a short time-out at most. Children are read one at a time, so a caller reads only as many
// as it needs, whatever count the app claims. Any thread: menus are read and pressed on the menu queue while the
// settings window may read them too, so the back-ends keep their calls apart, one call at a time.
class MenuElement {
public:
    virtual ~MenuElement() = default;

    // How many children the app says the element has; 0 when that cannot be read.
    virtual std::size_t childCount() = 0;
    // The child at `index` (below `childCount()`); null when it cannot be read.
    virtual std::shared_ptr<MenuElement> childAt(std::size_t index) = 0;
    // A menu: the list a menu-bar title or a submenu item opens (not an item of it).
    virtual bool isMenu() = 0;
    virtual std::optional<std::string> title() = 0;
    virtual std::optional<bool> isEnabled() = 0;
    // Chooses the item as a click would; false when the app refused, did not answer, or the deadline passed first.
    virtual bool press(const Deadline& deadline) = 0;
};

// The menu bars of running apps.
class MenuAccessibility {
public:
    virtual ~MenuAccessibility() = default;

    // The menu bar of the app with this process; null when it has none the program can read, or when the search
    // for it is not done by `deadline`.
    virtual std::shared_ptr<MenuElement> menuBar(std::int32_t pid, const Deadline& deadline) = 0;
};

} // namespace orvane
