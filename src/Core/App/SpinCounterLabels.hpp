#pragma once

#include <cstdint>
#include <string>

namespace orvane {

// The spin counters as the status line and the feel lab write them.
struct SpinCounterLabels {
    std::int64_t session = 0;
    std::int64_t total = 0;

    // "+0", "+7", "−3" (a true minus sign).
    std::string signedSession() const { return signedText(session); }
    // "Total " and the total, signed the same way.
    std::string totalLabel() const { return "Total " + signedText(total); }

    static std::string signedText(std::int64_t count);
};

} // namespace orvane
