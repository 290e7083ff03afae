#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace orvane::testing {

// Whether a file whose path holds `fragment` (a library's name, say) is mapped into this process.
inline bool isMapped(std::string_view fragment) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

} // namespace orvane::testing
