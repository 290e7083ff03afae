#include "Core/Shell/AppWindowRules.hpp"
#include "Core/Shell/FeelLabWindowLayout.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(AppWindowRulesTests, OpeningBuildsAWindowOnlyWhenItsReuseRuleSaysSo) {
    struct Case {
        WindowReuse reuse;
        bool exists;
        bool shown;
        bool build;
    };
    const std::vector<Case> cases{
        {WindowReuse::keep, false, false, true},
        {WindowReuse::keep, true, false, false},
        {WindowReuse::keepWhileShown, true, true, false},
        {WindowReuse::keepWhileShown, true, false, true},
        {WindowReuse::rebuild, true, true, true},
    };
    for (const auto& c : cases) EXPECT_EQ(AppWindowRules::mustBuild(c.reuse, c.exists, c.shown), c.build);
    EXPECT_EQ(AppWindowRules::of(AppWindowKind::welcome).reuse, WindowReuse::keepWhileShown);
    EXPECT_EQ(AppWindowRules::of(AppWindowKind::practice).reuse, WindowReuse::rebuild);
}

TEST(AppWindowRulesTests, FitKeepsTheSizeThatFitsAndMovesTheWindowInside) {
    struct Case {
        Rect frame;
        Rect visible;
        Rect fitted;
    };
    const std::vector<Case> cases{
        // Too tall: shrinks to the visible height and sits at its bottom edge.
        {{{330, 0}, 780, 980}, {{0, 25}, 1440, 875}, {{330, 25}, 780, 875}},
        // Fits already: unchanged.
        {{{100, 100}, 400, 300}, {{0, 0}, 1440, 900}, {{100, 100}, 400, 300}},
        // Hanging over the right and top edges: moved back just far enough.
        {{{1300, 800}, 400, 300}, {{0, 0}, 1440, 900}, {{1040, 600}, 400, 300}},
        // On a second screen to the left.
        {{{-100, 50}, 400, 300}, {{-1920, 0}, 1920, 1080}, {{-400, 50}, 400, 300}},
        // No visible area.
        {{{10, 10}, 400, 300}, {{5, 6}, 0, 900}, {{5, 6}, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto fitted = FeelLabWindowLayout::fit(c.frame, c.visible);
        EXPECT_EQ(fitted, c.fitted) << fitted.origin.x << "," << fitted.origin.y << " " << fitted.width << "x"
                                    << fitted.height;
    }
}

TEST(AppWindowRules, TheFirstSizeLeavesRoomForTheFrameOnSmallScreens) {
    const struct {
        AppWindowKind kind;
        Size visible;
        Size first;
    } cases[] = {
        {AppWindowKind::settings, {1920, 1050}, {1040, 700}},
        {AppWindowKind::settings, {1280, 692}, {1040, 644}}, // a 1280x720 screen under a 28-point panel
        {AppWindowKind::settings, {1024, 600}, {1008, 580}}, // never below the minimum height
        {AppWindowKind::settings, {800, 400}, {840, 580}},
        {AppWindowKind::welcome, {1280, 692}, {700, 630}},
        {AppWindowKind::feelLab, {1280, 692}, {780, 644}},  // no minimum
    };
    for (const auto& c : cases) {
        const Size first = AppWindowRules::of(c.kind).firstSize(c.visible);
        EXPECT_EQ(first, c.first) << c.visible.width << "x" << c.visible.height << ": " << first.width << "x"
                                  << first.height;
    }
}

// A frame kept on a larger screen opens whole on a smaller one: shrunk as a first size would be and moved just far
// enough that the title bar and borders are on screen too; a frame that fits stays exactly where it was.
TEST(AppWindowRules, AKeptFrameIsFittedToTheScreenItOpensOn) {
    const AppWindowRules settings = AppWindowRules::of(AppWindowKind::settings);
    const Rect laptop{{0, 0}, 1280, 692}; // a 1280x720 screen under a 28-pixel panel
    const struct {
        const char* name;
        Rect kept;
        Rect fitted;
    } cases[] = {
        {"fits", {{100, 80}, 900, 600}, {{100, 80}, 900, 600}},
        {"kept on a 1920x1080 screen", {{600, 150}, 1200, 860}, {{72, 40}, 1200, 644}},
        {"too wide", {{300, 60}, 1900, 600}, {{8, 60}, 1264, 600}},
        {"title bar above the screen", {{100, 10}, 900, 600}, {{100, 40}, 900, 600}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings.fittedFrame(c.kept, laptop), c.fitted) << c.name;
    }
    // A screen smaller than the minimum: the window keeps its minimum size from the area's top left corner.
    EXPECT_EQ(settings.fittedFrame({{300, 300}, 1040, 700}, {{0, 0}, 800, 500}), (Rect{{8, 40}, 840, 580}));
    // On a second screen, in its own coordinates.
    EXPECT_EQ(settings.fittedFrame({{2000, 500}, 1200, 860}, {{1920, 200}, 1280, 692}),
              (Rect{{1992, 240}, 1200, 644}));
}

} // namespace
} // namespace orvane
