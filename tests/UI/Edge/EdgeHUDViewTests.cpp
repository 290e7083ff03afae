#include "UI/Edge/EdgeHUDLook.hpp"
#include "UI/Edge/EdgeHUDMotion.hpp"
#include "UI/Edge/EdgeHUDPainter.hpp"
#include "UI/Edge/EdgeHUDWidget.hpp"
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

TEST(EdgeHUDPainter, HiddenCapsuleLeavesTheDesktopAlone) {
    EdgeHUDModel model;
    fill(model, "speaker.wave.2", "45%", 0.45);
    const QImage image = render("hidden", model, {0, 0, 0.45, false});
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

} // namespace
} // namespace orvane
