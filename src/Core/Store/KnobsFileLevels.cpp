/*
 * Turns a Knob's quick levels into editable text and back. settingLevels cuts the text at commas,
 * passes the pieces through acceptedLevel and stores the result in a copy, so a refused text
 * leaves the record as it was. levelsText goes the other way through formatLevel. Both treat a
 * missing map entry as the Knob's own stops.
 */
#include "Core/Store/KnobsFile.hpp"

#include "Base/Support/Text.hpp"

#include <charconv>
#include <cmath>

namespace orvane {
namespace {

constexpr std::size_t kMaxLevels = 8;

std::optional<double> parseNumber(const std::string& piece) {
    std::string_view digits = piece;
    // std::from_chars takes a minus but no plus, so one plus is skipped: "+5" reads as 5, while
    // "+-5" keeps its plus and fails.
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check refuses a number with a tail: "5x" parses as 5 but stops before the x.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return value;
}

// The value snapped to the Knob's step, when both it and the snapped value lie inside the range.
std::optional<double> acceptedLevel(const std::string& piece, const RingKnob& knob) {
    const auto value = parseNumber(text::trimmedSpacesAndTabs(piece));
    const auto& range = knob.range();
    const auto inside = [&](double v) { return std::isfinite(v) && v >= range.lower && v <= range.upper; };
    if (!value || !inside(*value)) return std::nullopt;
    // Adding zero turns a negative zero ("-0", "-0.4" snapped) into the zero the user means.
    const double snapped = std::round(*value / knob.step()) * knob.step() + 0.0;
    // Snapping can leave the range: with 0 to 10 and a step of 4, 10 / 4 = 2.5 rounds to 3, giving
    // 12.
    if (!inside(snapped)) return std::nullopt;
    return snapped;
}

} // namespace

std::string KnobsFile::formatLevel(double value) {
    // A negative zero is the whole number 0, never "-0".
    value += 0.0;
    char buffer[64];
    const bool whole = std::isfinite(value) && std::trunc(value) == value;
    // Fixed notation keeps 100000 from becoming "1e+05". Values that aren't whole start with an
    // error here so that they share the fallback with whole numbers that overflow the buffer.
    auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                        : std::to_chars_result{buffer, std::errc::value_too_large};
    // The shortest form of a double always fits in 64 characters.
    if (result.ec != std::errc()) result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string KnobsFile::levelsText(const KnobLibrary::Entry& entry) const {
    const auto stored = levels.find(entry.id);
    const auto& values = stored != levels.end() ? stored->second : entry.knob.stops();
    std::string out;
    for (const double value : values) {
        if (!out.empty()) out += ", ";
        out += formatLevel(value);
    }
    return out;
}

std::optional<KnobsFile> KnobsFile::settingLevels(std::string_view text, const KnobLibrary::Entry& entry) const {
    std::vector<double> values;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto comma = std::min(text.find(',', start), text.size());
        const std::string piece(text.substr(start, comma - start));
        start = comma + 1;
        // Empty pieces are skipped, so "1,,2," gives two levels. A piece of spaces isn't empty and
        // fails as a number.
        if (piece.empty()) continue;
        if (values.size() == kMaxLevels) return std::nullopt;
        const auto level = acceptedLevel(piece, entry.knob);
        if (!level) return std::nullopt;
        values.push_back(*level);
    }
    auto copy = *this;
    // The comparison is on snapped values in typed order, so the same stops in another order are
    // stored as levels.
    if (values == entry.knob.stops()) {
        copy.levels.erase(entry.id);
    } else {
        copy.levels[entry.id] = std::move(values);
    }
    return copy;
}

} // namespace orvane
