#pragma once

#include "Platform/DdcChannel.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::sim {

// A monitor's DDC/CI firmware behind its I²C channel: answers Get VCP Feature requests from its table of values and
// takes Set VCP Feature packets with a good checksum. Every transfer and pause goes into a transcript, so a test can
// check the protocol's timing. Failures are switched on by the test.
class SimMonitor final : public DdcChannel {
public:
    struct Value {
        int current = 0;
        int max = 0;
    };
    explicit SimMonitor(std::map<std::uint8_t, Value> values = {});

    bool write(std::uint8_t subAddress, std::span<const std::uint8_t> bytes) override;
    std::optional<std::vector<std::uint8_t>> read(std::size_t length) override;
    void pause(double seconds) override;

    // "pause 10 ms", "write 51 82 01 10 AC", "read 11" …
    std::vector<std::string> transcript() const;
    void clearTranscript();
    std::optional<Value> value(std::uint8_t code) const;
    void setValue(std::uint8_t code, Value value);
    // Set packets the monitor took, as (code, value), in order.
    std::vector<std::pair<std::uint8_t, int>> setsTaken() const;

    // Failure switches: refuse the next `n` writes; refuse every read; answer reads with these bytes instead.
    void failNextWrites(int n);
    void failWrites(bool fail);
    void failReads(bool fail);
    void answerWith(std::optional<std::vector<std::uint8_t>> reply);

private:
    mutable std::mutex mutex_;
    std::map<std::uint8_t, Value> values_;
    std::vector<std::string> transcript_;
    std::vector<std::pair<std::uint8_t, int>> sets_;
    std::optional<std::uint8_t> requested_;
    int failingWrites_ = 0;
    bool failWrites_ = false;
    bool failReads_ = false;
    std::optional<std::vector<std::uint8_t>> reply_;
};

} // namespace orvane::sim
