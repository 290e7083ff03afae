#pragma once

#include "Platform/ProcessTable.hpp"

#include <filesystem>
#include <string_view>

namespace orvane::linux_platform {

// Processes as /proc shows them.
class LinuxProcessTable final : public ProcessTable {
public:
    // `proc` is where the process file system is mounted (a folder of fixtures in tests).
    explicit LinuxProcessTable(std::filesystem::path proc = "/proc") : proc_(std::move(proc)) {}
    std::optional<std::int32_t> parentOf(std::int32_t pid) const override;

    // The parent process identifier in the text of a /proc/<pid>/stat file.
    static std::optional<std::int32_t> parentInStat(std::string_view stat);

private:
    std::filesystem::path proc_;
};

} // namespace orvane::linux_platform
