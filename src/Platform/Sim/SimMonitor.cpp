#include "Platform/Sim/SimMonitor.hpp"

#include <cmath>
#include <cstdio>

namespace orvane::sim {
namespace {

std::string hex(std::uint8_t b) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", b);
    return text;
}

} // namespace

SimMonitor::SimMonitor(std::map<std::uint8_t, Value> values) : values_(std::move(values)) {}

bool SimMonitor::write(std::uint8_t subAddress, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    std::string line = "write " + hex(subAddress);
    for (const auto b : bytes) line += " " + hex(b);
    transcript_.push_back(line);
    if (failWrites_) return false;
    if (failingWrites_ > 0) {
        --failingWrites_;
        return false;
    }
    // The checksum covers the display's write address 0x6E, the sub-address and every byte.
    std::uint8_t sum = 0x6E ^ subAddress;
    for (const auto b : bytes) sum ^= b;
    if (sum != 0 || bytes.size() < 2) return true; // a damaged packet is ignored, as monitors do
    if (bytes[0] == 0x82 && bytes[1] == 0x01 && bytes.size() == 4) {
        requested_ = bytes[2];
    } else if (bytes[0] == 0x84 && bytes[1] == 0x03 && bytes.size() == 6) {
        const int value = (bytes[3] << 8) | bytes[4];
        sets_.emplace_back(bytes[2], value);
        if (auto it = values_.find(bytes[2]); it != values_.end()) it->second.current = std::min(value, it->second.max);
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> SimMonitor::read(std::size_t length) {
    std::lock_guard lock(mutex_);
    transcript_.push_back("read " + std::to_string(length));
    if (failReads_) return std::nullopt;
    if (reply_) return reply_;
    if (!requested_) return std::vector<std::uint8_t>(length, 0);
    const auto it = values_.find(*requested_);
    const Value v = it != values_.end() ? it->second : Value{};
    // An unsupported code is answered with result code 1.
    std::vector<std::uint8_t> reply = {0x6E,
                                       0x88,
                                       0x02,
                                       static_cast<std::uint8_t>(it != values_.end() ? 0x00 : 0x01),
                                       *requested_,
                                       0x00,
                                       static_cast<std::uint8_t>(v.max >> 8),
                                       static_cast<std::uint8_t>(v.max & 0xFF),
                                       static_cast<std::uint8_t>(v.current >> 8),
                                       static_cast<std::uint8_t>(v.current & 0xFF)};
    std::uint8_t sum = 0x50;
    for (const auto b : reply) sum ^= b;
    reply.push_back(sum);
    reply.resize(length, 0);
    return reply;
}

void SimMonitor::pause(double seconds) {
    std::lock_guard lock(mutex_);
    transcript_.push_back("pause " + std::to_string(std::lround(seconds * 1000)) + " ms");
}

std::vector<std::string> SimMonitor::transcript() const {
    std::lock_guard lock(mutex_);
    return transcript_;
}

void SimMonitor::clearTranscript() {
    std::lock_guard lock(mutex_);
    transcript_.clear();
}

std::optional<SimMonitor::Value> SimMonitor::value(std::uint8_t code) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(code);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void SimMonitor::setValue(std::uint8_t code, Value value) {
    std::lock_guard lock(mutex_);
    values_[code] = value;
}

std::vector<std::pair<std::uint8_t, int>> SimMonitor::setsTaken() const {
    std::lock_guard lock(mutex_);
    return sets_;
}

void SimMonitor::failNextWrites(int n) {
    std::lock_guard lock(mutex_);
    failingWrites_ = n;
}

void SimMonitor::failWrites(bool fail) {
    std::lock_guard lock(mutex_);
    failWrites_ = fail;
}

void SimMonitor::failReads(bool fail) {
    std::lock_guard lock(mutex_);
    failReads_ = fail;
}

void SimMonitor::answerWith(std::optional<std::vector<std::uint8_t>> reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

} // namespace orvane::sim
