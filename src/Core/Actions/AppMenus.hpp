#pragma once

#include "Base/Support/Clock.hpp"
#include "Base/Support/Deadline.hpp"
#include "Platform/MenuAccessibility.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

// Reads and presses the menu-bar items of a running app by their path of titles, menu-bar title first. Titles
// match exactly and must be unique at their level: an ambiguous or vanished item is never pressed. Another app
// answers as slowly as it likes and claims as many items as it likes, so a level is read only as far as the item
// cap, and each press and each reading of a level ends by its deadline. Blocks for up to that deadline: any thread
// but the main one (the program runs these on the menu queue).
class AppMenus {
public:
    struct Choice {
        std::string title;
        bool submenu = false; // the item opens a further menu
        bool operator==(const Choice&) const = default;
    };

    static constexpr std::size_t maxDepth = 7;
    static constexpr std::size_t maxItems = 200;
    // How long one press or one reading of a level may take in all.
    static constexpr double deadlineSeconds = 2.0;

    AppMenus(std::shared_ptr<MenuAccessibility> accessibility, std::shared_ptr<const Clock> clock)
        : accessibility_(std::move(accessibility)), clock_(std::move(clock)) {}

    // Presses the enabled item at `path` (not one that opens a submenu); true when the press went through. It ends
    // by `deadline`, and asks nothing once that has passed.
    bool press(const std::vector<std::string>& path, std::int32_t pid, const Deadline& deadline) const;
    // As above, with the whole of a press's time from now.
    bool press(const std::vector<std::string>& path, std::int32_t pid) const { return press(path, pid, pressDeadline()); }
    // A press's time, from now: a press that waits for its turn has only what is left of it.
    Deadline pressDeadline() const { return Deadline(*clock_, deadlineSeconds); }
    // What can be chosen under `path` (the menu-bar titles for an empty path), in menu order: of the first
    // `maxItems` items, those read before the deadline.
    std::vector<Choice> choices(const std::vector<std::string>& path, std::int32_t pid) const;

private:
    // Whether `element` opens a menu of its own: it has an item, read before the deadline.
    static bool hasChildren(MenuElement& element, const Deadline& deadline);
    std::shared_ptr<MenuElement> find(const std::vector<std::string>& path, std::int32_t pid,
                                      const Deadline& deadline) const;

    std::shared_ptr<MenuAccessibility> accessibility_;
    std::shared_ptr<const Clock> clock_;
};

} // namespace orvane
