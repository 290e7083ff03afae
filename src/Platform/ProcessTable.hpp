#pragma once

#include <cstdint>
#include <optional>

namespace orvane {

// What the system knows about running processes.
class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    // The parent of a process; nullopt when the process is gone or can't be inspected.
    virtual std::optional<std::int32_t> parentOf(std::int32_t pid) const = 0;
};

} // namespace orvane
