#include "Core/Actions/AppMenus.hpp"

#include <map>

namespace orvane {

std::vector<std::shared_ptr<MenuElement>> AppMenus::children(MenuElement& element) {
    auto list = element.children();
    // A menu-bar title and a submenu item each hold one menu whose children are the items: skip that level.
    if (list.size() == 1 && list.front() && list.front()->isMenu()) return list.front()->children();
    return list;
}

std::shared_ptr<MenuElement> AppMenus::find(const std::vector<std::string>& path, std::int32_t pid) const {
    if (!accessibility_) return nullptr;
    auto current = accessibility_->menuBar(pid);
    for (const auto& title : path) {
        if (!current) return nullptr;
        std::shared_ptr<MenuElement> match;
        int matches = 0;
        for (const auto& child : children(*current)) {
            if (!child || child->title() != title) continue;
            match = child;
            ++matches;
        }
        if (matches != 1) return nullptr;
        current = match;
    }
    return current;
}

bool AppMenus::press(const std::vector<std::string>& path, std::int32_t pid) const {
    const auto item = find(path, pid);
    if (!item || item->isEnabled() != true) return false;
    if (!children(*item).empty()) return false; // a title that opens a submenu
    return item->press();
}

std::vector<AppMenus::Choice> AppMenus::choices(const std::vector<std::string>& path, std::int32_t pid) const {
    if (path.size() > maxDepth) return {};
    const auto item = find(path, pid);
    if (!item) return {};
    auto list = children(*item);
    if (list.size() > maxItems) list.resize(maxItems);

    std::vector<std::pair<std::shared_ptr<MenuElement>, std::string>> titled;
    std::map<std::string, int> counts;
    for (const auto& child : list) {
        if (!child) continue;
        auto title = child->title();
        if (!title || title->empty()) continue; // separators and unreadable items
        ++counts[*title];
        titled.emplace_back(child, std::move(*title));
    }
    std::vector<Choice> result;
    for (const auto& [child, title] : titled) {
        if (counts[title] != 1) continue;
        result.push_back(Choice{title, !children(*child).empty()});
    }
    return result;
}

} // namespace orvane
