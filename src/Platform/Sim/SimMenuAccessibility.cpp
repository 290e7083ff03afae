#include "Platform/Sim/SimMenuAccessibility.hpp"

namespace orvane::sim {

std::shared_ptr<SimMenuElement> SimMenuElement::item(std::optional<std::string> title, bool enabled) {
    auto element = std::make_shared<SimMenuElement>();
    element->title_ = std::move(title);
    element->enabled_ = enabled;
    return element;
}

std::shared_ptr<SimMenuElement> SimMenuElement::menu() {
    auto element = std::make_shared<SimMenuElement>();
    element->isMenu_ = true;
    element->title_ = std::string();
    return element;
}

void SimMenuElement::asked() const {
    if (onQuestion_) onQuestion_();
}

std::size_t SimMenuElement::childCount() {
    asked();
    if (unresponsive_) return 0;
    return claimedCount_.value_or(children_.size());
}

std::shared_ptr<MenuElement> SimMenuElement::childAt(std::size_t index) {
    asked();
    ++childReads_;
    if (unresponsive_ || index >= children_.size()) return nullptr;
    return children_[index];
}

bool SimMenuElement::isMenu() {
    asked();
    return isMenu_;
}

std::optional<std::string> SimMenuElement::title() {
    asked();
    return unresponsive_ ? std::nullopt : title_;
}

std::optional<bool> SimMenuElement::isEnabled() {
    asked();
    return unresponsive_ ? std::nullopt : enabled_;
}

bool SimMenuElement::press(const Deadline& deadline) {
    asked();
    if (unresponsive_ || deadline.passed()) return false;
    ++pressCount_;
    return true;
}

std::shared_ptr<SimMenuElement> SimMenuElement::add(std::shared_ptr<SimMenuElement> child) {
    children_.push_back(child);
    return child;
}

std::shared_ptr<SimMenuElement> SimMenuElement::addSubmenu(const std::string& title) {
    auto holder = add(item(title));
    return holder->add(menu());
}

std::shared_ptr<MenuElement> SimMenuAccessibility::menuBar(std::int32_t pid, const Deadline& deadline) {
    if (deadline.passed()) return nullptr;
    const auto found = bars_.find(pid);
    return found == bars_.end() ? nullptr : found->second;
}

std::shared_ptr<SimMenuElement> SimMenuAccessibility::addMenuBar(std::int32_t pid) {
    auto bar = std::make_shared<SimMenuElement>();
    bars_[pid] = bar;
    return bar;
}

} // namespace orvane::sim
