#pragma once

#include "Core/Edge/EdgeHUDModel.hpp"

#include <optional>
#include <string>

namespace orvane {

// Every decision of the HUD capsule's content, made from the model before any drawing, so it is tested without a
// display: which middle it shows, in which colours, with which texts.
struct EdgeHUDLook {
    // The middle of the capsule.
    enum class Middle {
        unavailable, // a "no" sign and the reason
        number,      // the value as a large number (counted Knobs)
        bar,         // a bar filled to the value, with the value as a caption below
    };

    struct Color {
        double red = 1, green = 1, blue = 1, alpha = 1;
        friend bool operator==(const Color&, const Color&) = default;
    };

    // The accent of Sub-Zero values: an icy blue.
    static constexpr Color ice{56 / 255.0, 189 / 255.0, 248 / 255.0, 1};
    static constexpr Color white{1, 1, 1, 1};
    // Smallest height of the bar's fill, so an empty value still shows a nub.
    static constexpr double minimumFill = 7;
    static constexpr double hiddenScale = 0.88;

    Middle middle = Middle::number;
    bool isSubZero = false;
    Color accent = white;      // the bar's fill and the note
    Color symbolColor = white; // the Knob's symbol
    std::string symbol;
    std::string valueText;
    std::string unavailableText;
    // The small value under the bar; only with a bar.
    bool showsCaption = false;
    // Upper-cased; none without a note or while unavailable.
    std::optional<std::string> note;
    double progress = 0;
    // The capsule grows from the screen edge it stands at.
    bool growsFromRight = true;
    std::string accessibilityLabel;

    static EdgeHUDLook make(const EdgeHUDModel& model);
    // The capsule's scale for a presentation amount 0 (hidden) … 1 (presented); always 1 with Reduce Motion.
    static double scale(double presented, bool reduceMotion);
    // Height of the bar's fill in a track of `available` points.
    static double fillHeight(double progress, double available);
};

} // namespace orvane
