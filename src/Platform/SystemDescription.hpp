#pragma once

#include <string>

namespace orvane {

// What the diagnostic report says about the machine, and which of the user's names it masks.
struct SystemDescription {
    // The distribution and kernel, as the user would name them.
    std::string systemVersion;
    // The processor architecture ("x86_64", "aarch64").
    std::string architecture;
    std::string homeFolder;
    std::string loginName;

    bool operator==(const SystemDescription&) const = default;
};

} // namespace orvane
