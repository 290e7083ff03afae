/*
 * Renders two 64-bit halves as dashed hexadecimal text and checks strings for that shape. Both
 * sources share one formatter and differ only in where their bits come from.
 */
#include "Base/Support/Uuid.hpp"

#include <cctype>
#include <cstdio>

namespace orvane {
namespace {

std::string format(std::uint64_t high, std::uint64_t low) {
    char buffer[37];
    std::snprintf(buffer, sizeof buffer, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFFF),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return buffer;
}

} // namespace

bool UuidSource::isWellFormed(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the shape is checked: the version and variant digits may be any hex digit.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

RandomUuidSource::RandomUuidSource() : engine_(std::random_device{}()) {}

std::string RandomUuidSource::make() {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    {
        // Both halves are drawn under one lock, so concurrent calls cannot race on the engine.
        std::lock_guard lock(mutex_);
        high = engine_();
        low = engine_();
    }
    // Only the top digit of the third group is replaced: ABCD becomes 4BCD.
    high = (high & ~0xF000ULL) | 0x4000ULL;                   // version 4
    low = (low & ~(0xC000ULL << 48)) | (0x8000ULL << 48);     // RFC 4122 variant
    return format(high, low);
}

std::string SequentialUuidSource::make() {
    return format(0x4000ULL, (0x8000ULL << 48) | next_++);
}

} // namespace orvane
