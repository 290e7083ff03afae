/*
 * Pins down the fixed tables behind the enumerations: the order of their cases, the raw text of
 * each case and the way back from it, display titles and a few derived values. One template walks
 * a list of expected rows beside allCases() and tries the reverse look-up with altered spellings.
 * The remaining tests check numbers and texts derived from a case, and the corner zones at and
 * around their bounds. Adding, renaming or reordering a case means changing its rows here too.
 */
#include "Core/Models/AppearanceScheme.hpp"
#include "Core/Models/CornerThumbZone.hpp"
#include "Core/Models/CrownSoundProfile.hpp"
#include "Core/Models/DetentSensitivity.hpp"
#include "Core/Models/EdgeAssignment.hpp"
#include "Core/Models/HapticStrength.hpp"
#include "Core/Models/RingLabelPosition.hpp"
#include "Core/Models/RingMaterial.hpp"
#include "Core/Models/RingStyle.hpp"
#include "Core/Models/SpinTriggerSource.hpp"
#include "Core/Models/TriggerModifier.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orvane {
namespace {

// One expected case. The title is compared where the enumeration offers a title() function and is
// ignored otherwise.
struct Row {
    std::string raw;
    std::string title;
};

// Checks declaration order, raw values, titles (where the enumeration has them), the round trip through the raw value, and that look-up is exact.
template <class E, class FromRaw>
void expectCases(const std::vector<Row>& rows, FromRaw fromRaw) {
    // The sizes are asserted before the loop because both lists are read with the same index; a
    // case without a row stops the check here instead of going unnoticed.
    const auto& cases = allCases<E>();
    ASSERT_EQ(cases.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].raw);
        EXPECT_EQ(rawValue(cases[i]), rows[i].raw);
        // Decided at compile time, so that enumerations without a title() overload can use the
        // same template; a plain if would not compile for them.
        if constexpr (requires(E e) { title(e); }) {
            EXPECT_EQ(title(cases[i]), rows[i].title);
        }
        EXPECT_EQ(fromRaw(rows[i].raw), cases[i]);
        std::string upper = rows[i].raw;
        // A plain char may be negative, which toupper does not accept except for EOF, hence the
        // casts. A raw value that already begins with a capital, such as "Test-Spin Pad", stays
        // the same, so the check below is skipped for it: that look-up has to succeed.
        upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
        if (upper != rows[i].raw) {
            EXPECT_EQ(fromRaw(upper), std::nullopt);
        }
        EXPECT_EQ(fromRaw(rows[i].raw + " "), std::nullopt);
    }
    EXPECT_EQ(fromRaw(""), std::nullopt);
}

TEST(Enumerations, RawValuesTitlesAndOrder) {
    expectCases<DetentSensitivity>(
        {{"fine", "Fine (10°)"}, {"medium", "Medium (15°)"}, {"coarse", "Coarse (24°)"}}, detentSensitivityFromRaw);
    expectCases<CrownSoundProfile>({{"watchCrown", "Watch Crown"},
                                    {"studioEncoder", "Studio Encoder"},
                                    {"cameraAperture", "Camera Aperture"},
                                    {"woodenRatchet", "Wooden Ratchet"},
                                    {"softBubble", "Soft Bubble"},
                                    {"silent", "Silent (Haptics Only)"}},
                                   crownSoundProfileFromRaw);
    expectCases<HapticStrength>({{"light", "Light"}, {"medium", "Medium"}, {"crisp", "Crisp"}, {"off", "Off"}},
                                hapticStrengthFromRaw);
    // Raw value and title are independent: "fn" is shown as "Right Ctrl" and "rightCommand" as
    // "Right Super". Making one follow the other would fail this list.
    expectCases<TriggerModifier>({{"fn", "Right Ctrl"},
                                  {"rightCommand", "Right Super"},
                                  {"rightOption", "Right Alt"},
                                  {"controlOption", "Ctrl+Alt"},
                                  {"controlCommand", "Ctrl+Super"},
                                  {"option", "Alt"}},
                                 triggerModifierFromRaw);
    expectCases<CornerThumbZone>({{"eitherLeft", "Left Corners (Top or Bottom)"},
                                  {"bottomLeft", "Bottom-Left Corner"},
                                  {"topLeft", "Top-Left Corner"},
                                  {"eitherRight", "Right Corners (Left-Handed)"}},
                                 cornerThumbZoneFromRaw);
    expectCases<SpinTriggerSource>({{"Modifier + Trackpad Spin", ""},
                                    {"Corner Thumb + Spin", ""},
                                    {"Modifier + Mouse Wheel", ""},
                                    {"Test-Spin Pad", ""}},
                                   spinTriggerSourceFromRaw);
    expectCases<RingStyle>({{"segmentedGlass", "Segmented Glass"}, {"floatingPlates", "Floating Plates"}},
                           ringStyleFromRaw);
    expectCases<RingMaterial>({{"liquidGlass", "Liquid Glass"}, {"frost", "Frost"}, {"solid", "Solid"}},
                              ringMaterialFromRaw);
    expectCases<AppearanceScheme>({{"auto", "Auto"}, {"light", "Light"}, {"dark", "Dark"}},
                                  appearanceSchemeFromRaw);
    expectCases<RingLabelPosition>(
        {{"under", "Under"}, {"inPlate", "In plate"}, {"hub", "Hub"}, {"hidden", "Hidden"}}, ringLabelPositionFromRaw);
    expectCases<EdgeAssignment>({{"brightness", "Brightness"},
                                 {"volume", "Volume"},
                                 {"dimmer", "Room Dimmer"},
                                 {"tabs", "Tab Flip"},
                                 {"backlight", "Keyboard Backlight"},
                                 {"off", "Off"}},
                                edgeAssignmentFromRaw);
}

TEST(Enumerations, DetentSizes) {
    EXPECT_EQ(degreesPerDetent(DetentSensitivity::fine), 10);
    EXPECT_EQ(degreesPerDetent(DetentSensitivity::medium), 15);
    EXPECT_EQ(degreesPerDetent(DetentSensitivity::coarse), 24);
    // A full turn divided by the detent size: 360 / 10 = 36, 360 / 15 = 24, 360 / 24 = 15. The
    // three sizes divide 360 evenly, so a turn is a whole number of ticks.
    EXPECT_EQ(ticksPerRevolution(DetentSensitivity::fine), 36);
    EXPECT_EQ(ticksPerRevolution(DetentSensitivity::medium), 24);
    EXPECT_EQ(ticksPerRevolution(DetentSensitivity::coarse), 15);
}

TEST(Enumerations, DerivedTexts) {
    const std::vector<std::string> subtitles{"Swiss mechanical micro-detent", "Buttery dampened synth pot",
                                             "Crisp metal lens-ring click",   "Warm beechwood wind-up tick",
                                             "Rounded water-drop pop",        "Pure Taptic Engine bumps"};
    // Texts are paired with profiles by position, so they must stand in declaration order. The
    // loop runs over the texts, so a profile added at the end is not looked at until its text is
    // added too.
    for (std::size_t i = 0; i < subtitles.size(); ++i) EXPECT_EQ(subtitle(allCases<CrownSoundProfile>()[i]), subtitles[i]);

    EXPECT_EQ(knobID(EdgeAssignment::brightness), "brightness");
    EXPECT_EQ(knobID(EdgeAssignment::dimmer), "dimmer");
    EXPECT_EQ(knobID(EdgeAssignment::backlight), "backlight");
    // Off has no knob, which is told as an empty optional rather than as the raw value "off".
    EXPECT_EQ(knobID(EdgeAssignment::off), std::nullopt);
}

TEST(CornerThumbZone, ContainsUsesInclusiveCornerBands) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, y;
        bool eitherLeft, bottomLeft, topLeft, eitherRight;
    };
    // The pad runs from 0 to 1 with y growing upward. A corner reaches 0.14 in from the side and
    // 0.16 from the bottom or top, so the bands on the far sides begin at 0.86 and 0.84. The left
    // zone is the bottom-left and top-left corners together; (0.1, 0.5) is near the side but lies
    // between them. Comparisons with NaN are false, so a NaN coordinate must end up outside even
    // when the other one is within its band.
    const std::vector<Case> cases{
        {0.14, 0.16, true, true, false, false},   // both bounds inclusive
        {0.1405, 0.1, false, false, false, false},
        {0.0, 0.0, true, true, false, false},
        {0.0, 1.0, true, false, true, false},
        {0.1, 0.84, true, false, true, false},
        {0.1, 0.5, false, false, false, false},
        {0.9, 0.9, false, false, false, true},
        {0.86, 0.16, false, false, false, true},
        {1.0, 0.0, false, false, false, true},
        {0.5, 0.05, false, false, false, false},
        {-0.01, 0.1, false, false, false, false},  // outside the pad
        {0.1, 1.01, false, false, false, false},
        {1.01, 0.1, false, false, false, false},
        {nan, 0.1, false, false, false, false},
        {0.1, nan, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(contains(CornerThumbZone::eitherLeft, c.x, c.y), c.eitherLeft);
        EXPECT_EQ(contains(CornerThumbZone::bottomLeft, c.x, c.y), c.bottomLeft);
        EXPECT_EQ(contains(CornerThumbZone::topLeft, c.x, c.y), c.topLeft);
        EXPECT_EQ(contains(CornerThumbZone::eitherRight, c.x, c.y), c.eitherRight);
    }
}

} // namespace
} // namespace orvane
