#pragma once

#include "Platform/ProcessTable.hpp"

#include <map>

namespace orvane::sim {

// A process tree in memory: each process is entered with its parent.
class SimProcessTable final : public ProcessTable {
public:
    std::optional<std::int32_t> parentOf(std::int32_t pid) const override {
        auto it = parents_.find(pid);
        if (it == parents_.end()) return std::nullopt;
        return it->second;
    }

    void add(std::int32_t pid, std::int32_t parent) { parents_[pid] = parent; }
    void remove(std::int32_t pid) { parents_.erase(pid); }

private:
    std::map<std::int32_t, std::int32_t> parents_;
};

} // namespace orvane::sim
