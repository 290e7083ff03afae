#include "Core/Actions/AppMenus.hpp"

#include <algorithm>
#include <deque>
#include <map>

namespace orvane {

namespace {

// The items of one level, asked for one at a time: at most `limit` of them whatever count the app claims, and no
// question once the deadline has passed. An item that cannot be read is left out. A menu-bar title and a submenu item each
// hold one menu whose children are the items: that menu is looked through.
class LevelReader {
public:
    LevelReader(MenuElement& element, std::size_t limit, const Deadline& deadline)
        : deadline_(deadline), limit_(limit) {
        open(element);
        // Two tell a lone child from the first of several.
        fill(2);
        if (pending_.size() == 1 && index_ >= count_ && !deadline_.passed() && pending_.front()->isMenu()) {
            menu_ = std::move(pending_.front());
            pending_.clear();
            open(*menu_);
        }
    }

    // The next item; null at the end of the level, at the limit or at the deadline.
    std::shared_ptr<MenuElement> next() {
        fill(1);
        if (pending_.empty()) return nullptr;
        auto item = std::move(pending_.front());
        pending_.pop_front();
        return item;
    }

private:
    void open(MenuElement& element) {
        element_ = &element;
        index_ = 0;
        count_ = deadline_.passed() ? 0 : std::min(element.childCount(), limit_);
    }
    void fill(std::size_t wanted) {
        while (pending_.size() < wanted && index_ < count_ && !deadline_.passed()) {
            if (auto child = element_->childAt(index_++)) pending_.push_back(std::move(child));
        }
    }

    const Deadline& deadline_;
    const std::size_t limit_;
    MenuElement* element_ = nullptr;
    std::shared_ptr<MenuElement> menu_;
    std::size_t index_ = 0;
    std::size_t count_ = 0;
    std::deque<std::shared_ptr<MenuElement>> pending_;
};

} // namespace

bool AppMenus::hasChildren(MenuElement& element, const Deadline& deadline) {
    return LevelReader(element, 2, deadline).next() != nullptr;
}

std::shared_ptr<MenuElement> AppMenus::find(const std::vector<std::string>& path, std::int32_t pid,
                                            const Deadline& deadline) const {
    if (!accessibility_) return nullptr;
    auto current = accessibility_->menuBar(pid, deadline);
    for (const auto& title : path) {
        if (!current) return nullptr;
        std::shared_ptr<MenuElement> match;
        int matches = 0;
        LevelReader level(*current, maxItems, deadline);
        while (auto child = level.next()) {
            if (deadline.passed()) break;
            if (child->title() != title) continue;
            match = std::move(child);
            ++matches;
        }
        // A level cut short by the deadline may hold the title again further on: never guess.
        if (matches != 1 || deadline.passed()) return nullptr;
        current = std::move(match);
    }
    return current;
}

bool AppMenus::press(const std::vector<std::string>& path, std::int32_t pid, const Deadline& deadline) const {
    if (deadline.passed()) return false;
    const auto item = find(path, pid, deadline);
    if (!item || deadline.passed() || item->isEnabled() != true) return false;
    // A title that opens a submenu is not pressed; nor is an item not known to be without one.
    if (hasChildren(*item, deadline) || deadline.passed()) return false;
    return item->press(deadline);
}

std::vector<AppMenus::Choice> AppMenus::choices(const std::vector<std::string>& path, std::int32_t pid) const {
    if (path.size() > maxDepth) return {};
    const Deadline deadline(*clock_, deadlineSeconds);
    const auto item = find(path, pid, deadline);
    if (!item) return {};

    // Each item is read in full before the next is asked for, so a slow app still lists its first items.
    std::vector<Choice> read;
    std::map<std::string, int> counts;
    LevelReader level(*item, maxItems, deadline);
    while (auto child = level.next()) {
        if (deadline.passed()) break;
        auto title = child->title();
        if (!title || title->empty()) continue; // separators and unreadable items
        ++counts[*title];
        const bool submenu = hasChildren(*child, deadline);
        if (!submenu && deadline.passed()) break; // not known to be a plain item
        read.push_back(Choice{std::move(*title), submenu});
    }
    std::vector<Choice> result;
    for (auto& choice : read) {
        if (counts[choice.title] == 1) result.push_back(std::move(choice));
    }
    return result;
}

} // namespace orvane
