#pragma once

#include "Platform/Trash.hpp"

namespace orvane::sim {

// A trash holding a number of items; a test can make emptying fail.
class SimTrash final : public Trash {
public:
    std::optional<std::string> empty() override {
        ++emptied_;
        if (failure_) return failure_;
        items_ = 0;
        return std::nullopt;
    }
    void setItems(int items) { items_ = items; }
    void failWith(std::optional<std::string> failure) { failure_ = std::move(failure); }
    int items() const { return items_; }
    int timesEmptied() const { return emptied_; }

private:
    int items_ = 0;
    int emptied_ = 0;
    std::optional<std::string> failure_;
};

} // namespace orvane::sim
