/*
 * Computes positions on the canvas, and goes back from a point to the item under it, with pure
 * functions that share only the header's constants. Drawing and hit testing agree because both get
 * plate and orb centres from slotAngle, orbAngle and at. The drag payload is parsed here too,
 * strictly, since a drop may carry arbitrary text.
 */
#include "UI/Settings/Model/EditorCanvasGeometry.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace orvane {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kOrbStep = 0.34;
constexpr double kWidestFan = 0.72 * kPi;

bool inCircle(Point offset, Point center, double radius) { return distance(offset, center) <= radius; }

} // namespace

std::string_view EditorCanvasGeometry::directionName(int slot) {
    static constexpr std::string_view names[] = {"TOP",    "TOP RIGHT",   "RIGHT", "BOTTOM RIGHT",
                                                 "BOTTOM", "BOTTOM LEFT", "LEFT",  "TOP LEFT"};
    // The second modulo is for negative slots, whose remainder is negative in C++: -1 gives -1,
    // then 7, "TOP LEFT".
    return names[((slot % slotCount) + slotCount) % slotCount];
}

std::string EditorCanvasGeometry::directionTitle(int slot) {
    std::string title(directionName(slot));
    bool wordStart = true;
    for (char& c : title) {
        if (!wordStart && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        wordStart = c == ' ';
    }
    return title;
}

double EditorCanvasGeometry::slotAngle(int slot) { return slot * kPi / 4; }

Point EditorCanvasGeometry::at(double angle, double radius) {
    // Sine gives x and negated cosine y because angle 0 points up and y grows down: a quarter turn
    // lands at (radius, 0), on the right.
    return {std::sin(angle) * radius, -std::cos(angle) * radius};
}

double EditorCanvasGeometry::orbAngle(int slot, int child, int count) {
    if (count <= 1) return slotAngle(slot);
    const double fan = std::min((count - 1) * kOrbStep, kWidestFan);
    // The children spread evenly about the slot's own angle. Three span 0.68 radians, at -0.34, 0
    // and +0.34; from eight on, 7 × 0.34 = 2.38 would pass the cap of about 2.26, so they move
    // closer together.
    return slotAngle(slot) + (static_cast<double>(child) / (count - 1) - 0.5) * fan;
}

EditorCanvasGeometry::Hit EditorCanvasGeometry::hitTest(Point offset, std::optional<int> fanSlot, int fanCount) {
    using Kind = Hit::Kind;
    if (fanSlot) {
        for (int i = 0; i < fanCount; ++i)
            if (inCircle(offset, orbCenter(*fanSlot, i, fanCount), orbDiameter / 2)) return {Kind::orb, i};
    }
    // A plate's click area is the circle inscribed in its frame.
    const double plateReach = std::min(plateWidth, plateHeight) / 2;
    for (int k = 0; k < slotCount; ++k)
        if (inCircle(offset, plateCenter(k), plateReach)) return {Kind::plate, k};
    // Plates reach 116 + 32 = 148 from the centre, inside the outer radius of 168, and the hub
    // lies inside it too, so the annulus has to come last.
    if (inCircle(offset, {}, hubRadius)) return {Kind::hub, 0};
    if (inCircle(offset, {}, outerRadius)) return {Kind::annulus, 0};
    return {};
}

double EditorCanvasGeometry::scale(double width, double height, bool groupOpen) {
    const double room = std::min(width, height);
    const double s = room / (groupOpen ? 470.0 : 395.0);
    // The lower bound wins over the room: 200 points without a Group give 0.51, raised to 0.55, so
    // the canvas is then larger than its room.
    return std::max(std::min(s, 1.06), 0.55);
}

std::optional<std::int64_t> EditorCanvasGeometry::parseDragData(std::string_view data) {
    std::string_view digits = data;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    // Only one sign was removed, so "+-5" fails here. Empty data leaves here as well, which
    // data.front() below relies on.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // from_chars takes a minus sign but no plus.
    const std::string_view number = data.front() == '+' ? digits : data;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number beyond 64 bits comes back as an error, not as a wrapped value.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return value;
}

} // namespace orvane
