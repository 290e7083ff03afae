#pragma once

#include "Platform/IdleInhibitor.hpp"

#include <memory>
#include <string>
#include <vector>

namespace orvane::sim {

// Idle holds in memory: a test sees which holds are in force, in the order they were taken, and can make the
// system refuse new ones.
class SimIdleInhibitor final : public IdleInhibitor {
public:
    // Answers at once.
    void inhibit(const std::string& name, Answer answered) override;

    // Every later inhibit() is refused while true.
    void setRefusing(bool refusing) { refusing_ = refusing; }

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

    std::shared_ptr<std::vector<Entry>> held_ = std::make_shared<std::vector<Entry>>();
    bool refusing_ = false;
    int granted_ = 0;
    std::size_t heldBeforeLastGrant_ = 0;
};

} // namespace orvane::sim
