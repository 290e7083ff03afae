#pragma once

#include "Platform/MenuAccessibility.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::sim {

// One element of a simulated menu bar. A test builds the tree, then reads which items were pressed and how many
// questions the app was asked.
class SimMenuElement final : public MenuElement {
public:
    // An item or a menu-bar title (a title without text is a separator).
    static std::shared_ptr<SimMenuElement> item(std::optional<std::string> title, bool enabled = true);
    static std::shared_ptr<SimMenuElement> menu();

    std::size_t childCount() override;
    std::shared_ptr<MenuElement> childAt(std::size_t index) override;
    bool isMenu() override;
    std::optional<std::string> title() override;
    std::optional<bool> isEnabled() override;
    bool press(const Deadline& deadline) override;

    // Adds a child and answers it, for chaining.
    std::shared_ptr<SimMenuElement> add(std::shared_ptr<SimMenuElement> child);
    // A submenu: the item's one child is a menu holding the returned element's children.
    std::shared_ptr<SimMenuElement> addSubmenu(const std::string& title);
    void setEnabled(std::optional<bool> enabled) { enabled_ = enabled; }
    // The app stops answering for this element: every read fails.
    void setUnresponsive(bool unresponsive = true) { unresponsive_ = unresponsive; }
    // The element claims this many children, whatever it holds (a child it does not hold cannot be read).
    void claimChildCount(std::size_t count) { claimedCount_ = count; }
    // Runs on every question the element is asked, before it answers (a slow app moves a manual clock here).
    void setOnQuestion(std::function<void()> onQuestion) { onQuestion_ = std::move(onQuestion); }
    int pressCount() const { return pressCount_; }
    // How many of its children were asked for one by one.
    int childReads() const { return childReads_; }

private:
    void asked() const;

    std::optional<std::string> title_;
    std::optional<bool> enabled_ = true;
    bool isMenu_ = false;
    bool unresponsive_ = false;
    std::optional<std::size_t> claimedCount_;
    std::function<void()> onQuestion_;
    int pressCount_ = 0;
    int childReads_ = 0;
    std::vector<std::shared_ptr<SimMenuElement>> children_;
};

// The menu bars of the simulated apps, by process.
class SimMenuAccessibility final : public MenuAccessibility {
public:
    std::shared_ptr<MenuElement> menuBar(std::int32_t pid, const Deadline& deadline) override;

    // A new empty menu bar for the app; its titles are added to the returned element.
    std::shared_ptr<SimMenuElement> addMenuBar(std::int32_t pid);

private:
    std::map<std::int32_t, std::shared_ptr<SimMenuElement>> bars_;
};

} // namespace orvane::sim
