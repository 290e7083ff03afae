#include "UI/Edge/EdgeHUDLook.hpp"
#include "UI/Edge/EdgeHUDMotion.hpp"
#include "UI/Edge/EdgeHUDPainter.hpp"
#include "UI/Edge/EdgeHUDWidget.hpp"
#include "Platform/Sim/SimAccessibilitySettings.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <memory>
#include <string>

namespace orvane {
namespace {

// Text needs a running Qt application; the offscreen platform is enough.
class QtApplication final : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "ui_edge_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};
const ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtApplication);

void fill(EdgeHUDModel& model, std::string symbol, std::string value, std::optional<double> progress,
          std::optional<std::string> note = std::nullopt, std::optional<std::string> unavailable = std::nullopt) {
    model.symbol.set(std::move(symbol));
    model.title.set("Volume");
    model.valueText.set(std::move(value));
    model.progress.set(progress);
    model.note.set(std::move(note));
    model.unavailable.set(std::move(unavailable));
}

TEST(EdgeHUDLook, PicksTheMiddleAndTheAccent) {
    EdgeHUDModel model;
    fill(model, "speaker.wave.2", "45%", 0.45, "software");
    EdgeHUDLook look = EdgeHUDLook::make(model);
    EXPECT_EQ(look.middle, EdgeHUDLook::Middle::bar);
    EXPECT_TRUE(look.showsCaption);
    EXPECT_EQ(look.note, "SOFTWARE");
    EXPECT_EQ(look.accent, EdgeHUDLook::white);
    EXPECT_EQ(look.accessibilityLabel, "Volume 45%");

    fill(model, "sun.max", "-5%", 75.0 / 180, "Sub-Zero");
    look = EdgeHUDLook::make(model);
    EXPECT_EQ(look.accent, EdgeHUDLook::ice);
    EXPECT_EQ(look.symbolColor, EdgeHUDLook::ice);
    EXPECT_EQ(look.note, "SUB-ZERO");

    fill(model, "rectangle.stack", "+2", std::nullopt);
    look = EdgeHUDLook::make(model);
    EXPECT_EQ(look.middle, EdgeHUDLook::Middle::number);
    EXPECT_FALSE(look.showsCaption);

    // A failure replaces the value, the caption and the note.
    fill(model, "speaker.wave.2", "45%", 0.45, "software", "Couldn't change it");
    look = EdgeHUDLook::make(model);
    EXPECT_EQ(look.middle, EdgeHUDLook::Middle::unavailable);
    EXPECT_FALSE(look.showsCaption);
    EXPECT_EQ(look.note, std::nullopt);
    EXPECT_EQ(look.accessibilityLabel, "Volume Couldn't change it");

    model.side.set(EdgeSide::left);
    EXPECT_FALSE(EdgeHUDLook::make(model).growsFromRight);
}

TEST(EdgeHUDLook, ScaleAndNub) {
    EXPECT_DOUBLE_EQ(EdgeHUDLook::scale(0, false), 0.88);
    EXPECT_DOUBLE_EQ(EdgeHUDLook::scale(1, false), 1);
    EXPECT_DOUBLE_EQ(EdgeHUDLook::scale(0, true), 1);
    EXPECT_DOUBLE_EQ(EdgeHUDLook::fillHeight(0, 120), 7); // an empty value still shows a nub
    EXPECT_DOUBLE_EQ(EdgeHUDLook::fillHeight(0.5, 120), 60);
}

TEST(EdgeHUDMotion, SpringsEasesAndJumps) {
    EdgeHUDMotion motion;
    motion.setPresented(0, EdgeHUDAnimation::none());
    EXPECT_EQ(motion.presented(), 0);
    motion.setPresented(1, EdgeHUDAnimation::spring(0.24, 0.84));
    motion.step(0.05);
    EXPECT_GT(motion.presented(), 0);
    EXPECT_LT(motion.presented(), 1);
    for (int i = 0; i < 120; ++i) motion.step(1.0 / 60);
    EXPECT_NEAR(motion.presented(), 1, 1e-3);

    motion.setPresented(0, EdgeHUDAnimation::easeOut(0.09));
    motion.step(0.045);
    EXPECT_NEAR(motion.presented(), 0.25, 1e-9); // ease-out: three quarters of the way at half time
    EXPECT_FALSE(motion.isResting());
    motion.step(0.05);
    EXPECT_EQ(motion.presented(), 0);
    EXPECT_TRUE(motion.isResting());
}

TEST(SymbolGlyphs, KnowsTheEdgeSliderSymbolsAndDrawsADotForOthers) {
    for (const char* symbol : {"speaker.wave.2", "sun.max", "light.min", "rectangle.stack", "light.max", "nosign",
                               "slider.vertical.3"})
        EXPECT_TRUE(SymbolGlyphs::contains(symbol)) << symbol;
    EXPECT_EQ(SymbolGlyphs::glyph("no.such.symbol"), SymbolGlyphs::fallback);
}

// Renders the HUD panel at twice its size over a mid-grey desktop; saved as a PNG when ORVANE_RENDER_DIR is set so
// the pictures can be looked at.
QImage render(const std::string& name, const EdgeHUDModel& model, EdgeHUDPainter::Pose pose = {}) {
    QImage image(92 * 2, 246 * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(90, 110, 130));
    QPainter painter(&image);
    painter.scale(2, 2);
    const EdgeHUDLook look = EdgeHUDLook::make(model);
    if (pose.progress == 0 && look.middle == EdgeHUDLook::Middle::bar) pose.progress = look.progress;
    RingGlassLook::Environment environment;
    environment.backdropAvailable = false;
    environment.systemScheme = ColorScheme::dark;
    EdgeHUDPainter::paint(painter, QRectF(0, 0, 92, 246), look, pose, RingGlassLook::surface(false, false, environment));
    painter.end();
    if (const char* folder = std::getenv("ORVANE_RENDER_DIR"))
        image.save(QString::fromStdString(std::string(folder) + "/edge-hud-" + name + ".png"));
    return image;
}

bool isBright(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200; }

TEST(EdgeHUDPainter, DrawsTheBarWithItsFillFromTheBottom) {
    EdgeHUDModel model;
    fill(model, "speaker.wave.2", "45%", 0.45);
    const QImage image = render("bar", model);
    // The capsule's centre column: the bar's white fill near its bottom, the dark track near its top.
    const int x = 92; // 46 points
    int brightRows = 0;
    for (int y = 2 * 60; y < 2 * 200; ++y) brightRows += isBright(image.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(brightRows, 20);
    EXPECT_FALSE(isBright(image.pixel(x, 2 * 70)));
    // Outside the capsule the desktop shows through untouched.
    EXPECT_EQ(image.pixel(4, 4), QColor(90, 110, 130).rgb());
}

TEST(EdgeHUDPainter, DrawsTheNumberAndTheReason) {
    EdgeHUDModel model;
    fill(model, "rectangle.stack", "+2", std::nullopt);
    const QImage number = render("number", model);
    fill(model, "speaker.wave.2", "", std::nullopt, std::nullopt, "Can't read this value");
    const QImage reason = render("unavailable", model);
    fill(model, "sun.max", "\u22125%", 75.0 / 180, "Sub-Zero");
    const QImage subZero = render("subzero", model);
    // Something light is written in the middle of each.
    for (const QImage* image : {&number, &reason}) {
        int bright = 0;
        for (int y = 2 * 90; y < 2 * 160; ++y)
            for (int x = 2 * 24; x < 2 * 68; ++x) bright += isBright(image->pixel(x, y)) ? 1 : 0;
        EXPECT_GT(bright, 20);
    }
    // The Sub-Zero fill is icy blue, not white.
    bool icy = false;
    for (int y = 2 * 60; y < 2 * 200 && !icy; ++y) {
        const QRgb p = subZero.pixel(92, y);
        icy = qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) > 150;
    }
    EXPECT_TRUE(icy);
}

// While the number's digits roll, the digit that changes moves and the one that stays is drawn still, whether the
// digits roll or, with Reduce Motion, cross-fade in place; the caption under the bar rolls the same way.
TEST(EdgeHUDPainter, RollsTheDigitsThatChange) {
    EdgeHUDModel model;
    const auto differs = [](const QImage& a, const QImage& b, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) return true;
        return false;
    };
    struct Case {
        const char* name;
        std::optional<double> progress; // none: the number
        const char* before;
        const char* now;
        QRect still, changing; // pixels of the picture at twice the panel's size
    };
    // The number stands in the middle of the capsule, the caption under the bar; each is two characters wide, the
    // first of which stays.
    for (const Case& c : {Case{"number", std::nullopt, "+2", "+3", QRect(60, 260, 29, 60), QRect(95, 260, 30, 60)},
                          Case{"caption", 0.5, "45", "46", QRect(70, 385, 19, 45), QRect(95, 385, 20, 45)}}) {
        SCOPED_TRACE(c.name);
        fill(model, "rectangle.stack", c.now, c.progress);
        const QImage still =
            render(std::string("value-") + c.name, model, {1, 0, c.progress.value_or(0), false, std::nullopt});
        for (const bool moves : {true, false}) {
            const RollingDigits::Roll roll{c.before, 0.5, moves};
            const QImage rolling = render(std::string("value-") + c.name + (moves ? "-rolling" : "-crossfading"),
                                          model, {1, 0, c.progress.value_or(0), !moves, roll});
            EXPECT_FALSE(differs(still, rolling, c.still)) << "moves " << moves;
            EXPECT_TRUE(differs(still, rolling, c.changing)) << "moves " << moves;
        }
    }
}

TEST(EdgeHUDPainter, HiddenCapsuleLeavesTheDesktopAlone) {
    EdgeHUDModel model;
    fill(model, "speaker.wave.2", "45%", 0.45);
    const QImage image = render("hidden", model, {0, 0, 0.45, false, std::nullopt});
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) ASSERT_EQ(image.pixel(x, y), QColor(90, 110, 130).rgb());
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

TEST(EdgeHUDWidget, FollowsTheHUDsSpringsFrameByFrameAndRestsAfterwards) {
    auto clock = std::make_shared<ManualClock>();
    auto scheduler = std::make_shared<ManualScheduler>(*clock);
    EdgeHUDModel model;
    EdgeHUDWidget widget(model, nullptr, scheduler, clock);
    widget.resize(92, 246);
    model.presentAnimation = EdgeHUDAnimation::none();
    model.isPresented.set(false);
    model.presentAnimation = EdgeHUDAnimation::spring(0.24, 0.84);
    model.isPresented.set(true);
    scheduler->advance(0.05);
    EXPECT_GT(widget.motion().presented(), 0);
    EXPECT_LT(widget.motion().presented(), 1);
    scheduler->advance(2);
    EXPECT_NEAR(widget.motion().presented(), 1, 1e-3);
    EXPECT_EQ(scheduler->pendingCount(), 0u); // at rest the frame ticker stops
    model.progress.set(0.5);
    scheduler->advance(2);
    EXPECT_NEAR(widget.motion().progress(), 0.5, 1e-3);
    EXPECT_FALSE(widget.grab().isNull());
}

// The value's digits roll as it changes while the HUD stays up, as the Ring's hub rolls its own, on the HUD's frame
// ticker, which stops once they have rolled; with Reduce Motion they cross-fade in place. A HUD that comes up anew
// shows its value as it is, and so does a value that follows a failure.
TEST(EdgeHUDWidget, RollsTheValuesDigitsWhileTheHUDStaysUp) {
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "Reduce Motion" : "motion");
        auto clock = std::make_shared<ManualClock>();
        auto scheduler = std::make_shared<ManualScheduler>(*clock);
        auto accessibility = std::make_shared<sim::SimAccessibilitySettings>();
        accessibility->set({reduceMotion, false});
        EdgeHUDModel model;
        fill(model, "speaker.wave.2", "45%", 0.45);
        EdgeHUDWidget widget(model, accessibility, scheduler, clock);
        widget.resize(92, 246);
        EXPECT_FALSE(widget.motion().valueRoll()) << "the first value shows as it is";

        model.valueText.set("50%");
        ASSERT_TRUE(widget.motion().valueRoll());
        EXPECT_EQ(*widget.motion().valueRoll(), (RollingDigits::Roll{"45%", 0, !reduceMotion}));
        scheduler->advance(0.05);
        ASSERT_TRUE(widget.motion().valueRoll());
        EXPECT_GT(widget.motion().valueRoll()->progress, 0);
        EXPECT_LT(widget.motion().valueRoll()->progress, 1);
        EXPECT_FALSE(widget.grab().isNull());
        scheduler->advance(2);
        EXPECT_FALSE(widget.motion().valueRoll());
        EXPECT_EQ(scheduler->pendingCount(), 0u) << "once rolled, the frame ticker stops";

        model.presentAnimation = EdgeHUDAnimation::none();
        model.isPresented.set(false);
        model.valueText.set("60%");
        model.isPresented.set(true);
        EXPECT_FALSE(widget.motion().valueRoll()) << "a HUD that comes up anew";

        model.unavailable.set("Couldn't change it");
        model.valueText.set("65%");
        model.unavailable.set(std::nullopt);
        EXPECT_FALSE(widget.motion().valueRoll()) << "a value after a failure";
    }
}

} // namespace
} // namespace orvane
