/*
 * Plays the target's side of a Knob in tests. Reads, writes, presses, restores and commits each
 * append a line to calls in the order they arrive, and the public fields decide the answers, which
 * a test may change between calls. The plain queries, such as hasPress() and detail(), leave no
 * line.
 */
#pragma once

#include "Core/Knob/KnobTarget.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace orvane::test {

// A Knob target that answers a scripted read-back and logs every call as text ("write 45", "restore 37.4" …).
class FakeKnobTarget final : public KnobTarget {
public:
    FakeKnobTarget(std::string id, KnobReadback answer) : readback(std::move(answer)), id_(std::move(id)) {}

    std::string id() const override { return id_; }
    KnobReadback read(Point) override {
        log("read");
        return readback;
    }
    std::optional<double> write(double value) override {
        // Logged before the refusal is decided, so a refused write still appears in calls.
        log("write", value);
        if (refuseWrites) return std::nullopt;
        return value;
    }
    bool hasPress() const override { return pressable; }
    void press() override { log("press"); }
    void restore(double value) override { log("restore", value); }
    bool commit(double value) override {
        log("commit", value);
        return commitResult;
    }
    std::optional<std::string> detail() const override { return detailText; }
    std::optional<std::string> pressTitle() const override { return pressTitleText; }

    KnobReadback readback;
    bool refuseWrites = false;
    bool commitResult = true;
    bool pressable = false;
    std::optional<std::string> detailText;
    std::optional<std::string> pressTitleText;
    std::vector<std::string> calls;

private:
    void log(const char* call) { calls.emplace_back(call); }
    void log(const char* call, double value) {
        char buffer[64];
        // %g drops trailing zeros and keeps six significant digits, so 45.0 is logged as "45" and
        // 37.4 as "37.4".
        std::snprintf(buffer, sizeof buffer, "%s %g", call, value);
        calls.emplace_back(buffer);
    }

    std::string id_;
};

} // namespace orvane::test
