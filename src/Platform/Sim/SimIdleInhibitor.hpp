#pragma once

#include "Platform/IdleInhibitor.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvane::sim {

// Idle holds in memory: a test sees which holds are in force, in the order they were taken, and can make the
// system refuse new ones, lack keep-awake altogether, or answer late.
class SimIdleInhibitor final : public IdleInhibitor {
public:
    // Answers at once, unless answers are held back.
    void inhibit(const std::string& name, Answer answered) override;
    bool isAvailable() const override { return available_; }

    // Every later inhibit() is refused while true.
    void setRefusing(bool refusing) { refusing_ = refusing; }
    // A computer without keep-awake: reports itself unavailable and refuses every hold.
    void setAvailable(bool available) { available_ = available; }
    // While true, answers wait for answerPending(), as a system that answers after inhibit() has returned.
    void setAnsweringLater(bool later) { answeringLater_ = later; }
    // Gives the held-back answers, oldest first, granting or refusing as the system would now.
    void answerPending();

    // The names of the holds in force, oldest first.
    std::vector<std::string> heldNames() const;
    // Holds granted so far, released or not.
    int grantedCount() const { return granted_; }
    // How many holds were already in force when the last one was granted.
    std::size_t heldBeforeLastGrant() const { return heldBeforeLastGrant_; }

private:
    class Hold;
    struct Entry {
        int serial = 0;
        std::string name;
    };

    void answer(const std::string& name, const Answer& answered);

    std::shared_ptr<std::vector<Entry>> held_ = std::make_shared<std::vector<Entry>>();
    std::vector<std::pair<std::string, Answer>> pending_;
    bool refusing_ = false;
    bool available_ = true;
    bool answeringLater_ = false;
    int granted_ = 0;
    std::size_t heldBeforeLastGrant_ = 0;
};

} // namespace orvane::sim
