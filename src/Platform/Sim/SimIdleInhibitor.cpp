#include "Platform/Sim/SimIdleInhibitor.hpp"

#include <algorithm>

namespace orvane::sim {

// Removes its entry when released; the list outlives the inhibitor if a hold does.
class SimIdleInhibitor::Hold final : public IdleInhibition {
public:
    Hold(std::shared_ptr<std::vector<Entry>> held, int serial) : held_(std::move(held)), serial_(serial) {}
    ~Hold() override {
        std::erase_if(*held_, [&](const Entry& entry) { return entry.serial == serial_; });
    }

private:
    std::shared_ptr<std::vector<Entry>> held_;
    int serial_;
};

void SimIdleInhibitor::inhibit(const std::string& name, Answer answered) {
    if (answeringLater_) {
        pending_.emplace_back(name, std::move(answered));
        return;
    }
    answer(name, answered);
}

void SimIdleInhibitor::answerPending() {
    auto pending = std::exchange(pending_, {});
    for (const auto& [name, answered] : pending) answer(name, answered);
}

void SimIdleInhibitor::answer(const std::string& name, const Answer& answered) {
    if (refusing_ || !available_) {
        answered(nullptr);
        return;
    }
    const int serial = ++granted_;
    heldBeforeLastGrant_ = held_->size();
    held_->push_back({serial, name});
    answered(std::make_unique<Hold>(held_, serial));
}

std::vector<std::string> SimIdleInhibitor::heldNames() const {
    std::vector<std::string> names;
    for (const auto& entry : *held_) names.push_back(entry.name);
    return names;
}

} // namespace orvane::sim
