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

std::vector<std::shared_ptr<MenuElement>> SimMenuElement::children() {
    if (unresponsive_) return {};
    return {children_.begin(), children_.end()};
}

bool SimMenuElement::press() {
    if (unresponsive_) return false;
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

std::shared_ptr<MenuElement> SimMenuAccessibility::menuBar(std::int32_t pid) {
    const auto found = bars_.find(pid);
    return found == bars_.end() ? nullptr : found->second;
}

std::shared_ptr<SimMenuElement> SimMenuAccessibility::addMenuBar(std::int32_t pid) {
    auto bar = std::make_shared<SimMenuElement>();
    bars_[pid] = bar;
    return bar;
}

} // namespace orvane::sim
