#pragma once

#include "Base/Support/Clock.hpp"
#include "Core/Ring/PreviewActionDispatcher.hpp"
#include "Core/Ring/RingSession.hpp"
#include "Core/Ring/RingTestRings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <optional>
#include <string>

namespace orvane::test {

constexpr double degree = std::numbers::pi / 180;

// The live overlay's geometry: dead zone 16, hub 60, outer radius 150, hysteresis 8°, fans of 135°.
inline RingResolver::Configuration overlayGeometry() {
    return {RingDeadZone::standard, 60, 150, 8 * degree, 135 * degree};
}

// A point `distance` from the origin, `degrees` clockwise from straight up; slot i's centre line is at i × 45°.
inline Point polar(double degrees, double distance) {
    if (degrees == 0) return {0, distance};
    if (degrees == 90) return {distance, 0};
    if (degrees == 180) return {0, -distance};
    if (degrees == 270) return {-distance, 0};
    return {std::sin(degrees * degree) * distance, std::cos(degrees * degree) * distance};
}

inline std::string selectionText(const RingSelection& s) {
    std::string out = s.path.empty() ? "" : std::to_string(s.path.front()) + "/";
    return out + (s.focused ? std::to_string(*s.focused) : "-");
}

// A live-overlay session (dwell 0.18 s, fan delay 0.12 s) on a manual clock at 0, opened on the test Ring at the
// origin, recording its outputs.
struct RingSessionFixture : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<PreviewActionDispatcher> dispatcher = std::make_shared<PreviewActionDispatcher>();
    RingSession session{dispatcher, overlayGeometry(), 0.18, RingSession::fanOpenDelay, clock};
    std::uint64_t generation = 0;
    std::size_t outputsAtOpen = 0;

    void open(Ring ring = testRing()) {
        generation = session.begin(std::move(ring), {0, 0});
        outputsAtOpen = dispatcher->outputs().size();
    }
    void send(const RingSession::Event& event) { session.handle(event, generation); }
    void moveTo(double degrees, double distance) { send(RingSession::Event::move(polar(degrees, distance))); }
    void tickAt(double seconds) {
        clock->set(seconds);
        send(RingSession::Event::tick());
    }

    // The session in a few words: its output since `open` ("cancelled", "action a0", "knobCommitted volume 45",
    // "knobPressed dimmer"), or its state ("selecting -", "selecting - latched", "selecting 2/1", "preview 1",
    // "turning 1 = 45 pinned").
    std::string summary() const {
        const auto& outputs = dispatcher->outputs();
        if (outputs.size() > outputsAtOpen + 1) return "several outputs";
        if (outputs.size() == outputsAtOpen + 1) return outputText(outputs.back());
        const auto& state = session.state();
        if (const auto* s = state.as<RingSession::State::Selecting>())
            return "selecting " + selectionText(s->selection) + (session.isHubReturnLatched() ? " latched" : "");
        if (const auto* p = state.as<RingSession::State::KnobPreview>())
            return "preview " + selectionText(p->selection);
        if (const auto* a = state.as<RingSession::State::Adjusting>())
            return "turning " + selectionText(a->selection) + " = " + number(a->knob.value()) +
                   (session.isTurnPinned() ? " pinned" : "");
        return "idle";
    }

    static std::string number(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    static std::string outputText(const RingOutput& output) {
        if (output.as<RingOutput::Cancelled>()) return "cancelled";
        if (const auto* a = output.as<RingOutput::Action>()) return "action " + actionID(a->action);
        if (const auto* c = output.as<RingOutput::KnobCommitted>())
            return "knobCommitted " + c->knob.id() + " " + number(c->knob.value());
        if (const auto* p = output.as<RingOutput::KnobPressed>()) return "knobPressed " + p->knob.id();
        return "?";
    }
    static std::string actionID(const RingAction& action) {
        const auto* system = action.as<RingAction::System>();
        return system ? system->id : "?";
    }
};

} // namespace orvane::test

namespace orvane {
// Readable outputs in test failure messages.
inline void PrintTo(const RingOutput& output, std::ostream* out) {
    *out << test::RingSessionFixture::outputText(output) << " (generation " << output.generation() << ")";
}
} // namespace orvane
