#pragma once

#include "Platform/ConfirmationAlert.hpp"

#include <deque>
#include <utility>

namespace orvane::sim {

// The simulated alert: questions wait until the test answers them, oldest first.
class SimConfirmationAlert final : public ConfirmationAlert {
public:
    void ask(const Question& question, std::function<void(bool)> done) override {
        pending_.push_back({question, std::move(done)});
    }

    bool isAsking() const { return !pending_.empty(); }
    const Question& question() const { return pending_.front().question; }
    // The user presses a button of the oldest open question; does nothing when none is open.
    void answer(bool confirmed) {
        if (pending_.empty()) return;
        auto done = std::move(pending_.front().done);
        pending_.pop_front();
        done(confirmed);
    }

private:
    struct Pending {
        Question question;
        std::function<void(bool)> done;
    };
    std::deque<Pending> pending_;
};

} // namespace orvane::sim
