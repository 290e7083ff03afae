#pragma once

#include "Platform/MenuAccessibility.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::sim {

// One element of a simulated menu bar. A test builds the tree, then reads which items were pressed.
class SimMenuElement final : public MenuElement {
public:
    // An item or a menu-bar title (a title without text is a separator).
    static std::shared_ptr<SimMenuElement> item(std::optional<std::string> title, bool enabled = true);
    static std::shared_ptr<SimMenuElement> menu();

    std::vector<std::shared_ptr<MenuElement>> children() override;
    bool isMenu() override { return isMenu_; }
    std::optional<std::string> title() override { return unresponsive_ ? std::nullopt : title_; }
    std::optional<bool> isEnabled() override { return unresponsive_ ? std::nullopt : enabled_; }
    bool press() override;

    // Adds a child and answers it, for chaining.
    std::shared_ptr<SimMenuElement> add(std::shared_ptr<SimMenuElement> child);
    // A submenu: the item's one child is a menu holding the returned element's children.
    std::shared_ptr<SimMenuElement> addSubmenu(const std::string& title);
    void setEnabled(std::optional<bool> enabled) { enabled_ = enabled; }
    // The app stops answering for this element: every read fails.
    void setUnresponsive(bool unresponsive = true) { unresponsive_ = unresponsive; }
    int pressCount() const { return pressCount_; }

private:
    std::optional<std::string> title_;
    std::optional<bool> enabled_ = true;
    bool isMenu_ = false;
    bool unresponsive_ = false;
    int pressCount_ = 0;
    std::vector<std::shared_ptr<SimMenuElement>> children_;
};

// The menu bars of the simulated apps, by process.
class SimMenuAccessibility final : public MenuAccessibility {
public:
    std::shared_ptr<MenuElement> menuBar(std::int32_t pid) override;

    // A new empty menu bar for the app; its titles are added to the returned element.
    std::shared_ptr<SimMenuElement> addMenuBar(std::int32_t pid);

private:
    std::map<std::int32_t, std::shared_ptr<SimMenuElement>> bars_;
};

} // namespace orvane::sim
