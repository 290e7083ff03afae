#pragma once

#include "Platform/MenuAccessibility.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

// Reads and presses the menu-bar items of a running app by their path of titles, menu-bar title first. Titles
// match exactly and must be unique at their level: an ambiguous or vanished item is never pressed. Any thread the
// back-end allows (the menu command editor reads levels on threads of its own).
class AppMenus {
public:
    struct Choice {
        std::string title;
        bool submenu = false; // the item opens a further menu
        bool operator==(const Choice&) const = default;
    };

    static constexpr std::size_t maxDepth = 7;
    static constexpr std::size_t maxItems = 200;

    explicit AppMenus(std::shared_ptr<MenuAccessibility> accessibility) : accessibility_(std::move(accessibility)) {}

    // Presses the enabled item at `path` (not one that opens a submenu); true when the press went through.
    bool press(const std::vector<std::string>& path, std::int32_t pid) const;
    // What can be chosen under `path` (the menu-bar titles for an empty path), in menu order.
    std::vector<Choice> choices(const std::vector<std::string>& path, std::int32_t pid) const;

private:
    static std::vector<std::shared_ptr<MenuElement>> children(MenuElement& element);
    std::shared_ptr<MenuElement> find(const std::vector<std::string>& path, std::int32_t pid) const;

    std::shared_ptr<MenuAccessibility> accessibility_;
};

} // namespace orvane
