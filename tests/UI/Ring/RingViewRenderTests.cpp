#include "Platform/Sim/SimAppIconLoader.hpp"
#include "UI/Ring/AppIconCache.hpp"
#include "UI/Ring/RingViewCache.hpp"
#include "UI/Ring/RingPresentation.hpp"
#include "UI/Ring/RingText.hpp"
#include "UI/Ring/RingView.hpp"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace orvane {
namespace {

using Event = RingSession::Event;

constexpr double kScale = 1;
constexpr double kCentre = 340; // the canvas middle, in pixels at scale 1

// Draws the Everyday Ring in its states under Qt's offscreen platform. The pictures are saved when
// ORVANE_RENDER_DIR is set, to be looked at; the probes check where a fault would show.
class RingViewRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "ui_ring_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app.reset(); }

    RingViewRender() { model.begin({Ring::practice()}, {}); }

    void send(const Event& event) { model.send(event, model.session().generation()); }
    void settle() {
        model.motion().snap();
        model.motion().wake();
    }
    QImage render(const std::string& name, RingStyle style = RingStyle::segmentedGlass) {
        RingViewModel::Environment styled = environment;
        styled.appearance.style = style;
        QImage image = RingView::render(model, styled, glass, kScale);
        save(name, image);
        return image;
    }
    // The Ring at its current frame as a panel's painter draws it at scale 2: `place` puts the canvas in the
    // image's pixels.
    QImage panelFrame(int side, const std::function<void(QPainter&)>& place, const QImage* frost,
                      RingViewCache* kept) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        place(painter);
        RingView::paint(painter, RingViewModel::make(model, model.motion().frame(), environment),
                        {glass, frost, 2, kept});
        return image;
    }
    static void save(const std::string& name, const QImage& image) {
        if (const char* folder = std::getenv("ORVANE_RENDER_DIR"))
            image.save(QString::fromStdString(std::string(folder) + "/ring-" + name + ".png"));
    }
    // Pixels within `radius` of a point (canvas pixels) that match.
    static int count(const QImage& image, QPointF centre, double radius, const std::function<bool(QColor)>& match) {
        int n = 0;
        for (int y = static_cast<int>(centre.y() - radius); y <= static_cast<int>(centre.y() + radius); ++y)
            for (int x = static_cast<int>(centre.x() - radius); x <= static_cast<int>(centre.x() + radius); ++x)
                if (std::hypot(x - centre.x(), y - centre.y()) <= radius && match(image.pixelColor(x, y))) ++n;
        return n;
    }
    static QPointF slot(int i, double radius = 106) {
        const double a = i * std::numbers::pi / 4;
        return {kCentre + std::sin(a) * radius * kScale, kCentre - std::cos(a) * radius * kScale};
    }
    // Around a slot's glyph, which sits at the top of its stack, clear of the marker.
    int glyphPixels(const QImage& image, int i, const std::function<bool(QColor)>& match) const {
        const Size lean = model.motion().frame().lean;
        const QPointF at = slot(i, 106 + model.motion().frame().push[static_cast<std::size_t>(i)]);
        return count(image, at + QPointF(lean.width, lean.height - 14.5), 9, match);
    }
    // Pictures may land a pixel off: two images agree block by block, on average (35-pixel blocks, alpha and grey
    // levels; the image sides are multiples of 35).
    static double largestBlockDifference(const QImage& a, const QImage& b) {
        constexpr int kBlock = 35;
        double largest = 0;
        for (int by = 0; by + kBlock <= a.height(); by += kBlock)
            for (int bx = 0; bx + kBlock <= a.width(); bx += kBlock) {
                double difference = 0;
                for (int y = by; y < by + kBlock; ++y)
                    for (int x = bx; x < bx + kBlock; ++x) {
                        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                        difference += qAlpha(p) - qAlpha(q) + qGray(p) - qGray(q);
                    }
                largest = std::max(largest, std::abs(difference) / (kBlock * kBlock));
            }
        return largest;
    }
    // The ice palette's blue: clearly more blue than red.
    static bool accent(QColor c) { return c.alpha() > 200 && c.blueF() - c.redF() > 0.2; }
    static bool bright(QColor c) { return c.alpha() > 200 && c.lightnessF() > 0.55; }

    inline static std::unique_ptr<QGuiApplication> app;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(10);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*clock);
    RingPresentation model{{}, scheduler, clock};
    // The look the pictures here are drawn in: labels under the glyphs, glass over a dark desktop.
    RingViewModel::Environment environment = [] {
        RingViewModel::Environment e;
        e.appearance.labels = RingLabelPosition::under;
        return e;
    }();
    RingGlassLook::Environment glass = [] {
        RingGlassLook::Environment g;
        g.systemScheme = ColorScheme::dark;
        return g;
    }();
};

TEST_F(RingViewRender, OpeningIsSmallerAndFainterThanTheOpenRing) {
    model.motion().fluid().step(0.03);
    model.motion().wake();
    const QImage opening = render("opening");
    settle();
    const QImage open = render("open");
    const auto drawn = [](QColor c) { return c.alpha() > 20; };
    EXPECT_LT(count(opening, slot(2, 145), 4, drawn), count(open, slot(2, 145), 4, drawn));
    EXPECT_GT(count(open, slot(2, 145), 4, drawn), 0);
    EXPECT_EQ(count(open, {kCentre + 300, kCentre}, 10, drawn), 0); // nothing outside the Ring
}

TEST_F(RingViewRender, AFocusedActionLightsItsSlotAndTheMarkerFollowsThePointer) {
    for (RingStyle style : {RingStyle::segmentedGlass, RingStyle::floatingPlates}) {
        model.begin({Ring::practice()}, {});
        send(Event::move(std::sin(3 * std::numbers::pi / 2) * 100, 0)); // toward slot 6, 100 points out
        settle();
        const QImage image = render(style == RingStyle::segmentedGlass ? "focused-action" : "focused-action-plates", style);
        EXPECT_GT(glyphPixels(image, 6, accent), 20) << "the focused slot is lit";
        EXPECT_EQ(glyphPixels(image, 4, accent), 0) << "an unfocused slot is not";
        // The marker dot sits where the pointer is.
        EXPECT_GT(count(image, {kCentre - 100 * kScale + model.motion().frame().lean.width, kCentre}, 3, accent), 3);
    }
}

TEST_F(RingViewRender, ATurningKnobDrawsItsValueArc) {
    send(Event::move(100, 0)); // the dimmer, slot 2, at 0 %
    for (int i = 0; i < 45; ++i) send(Event::wheel(1)); // to 45 of 0…90: half the arc
    settle();
    const QImage image = render("knob-turning");
    const auto arcAt = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        const Size lean = model.motion().frame().lean;
        return count(image, {kCentre + 0.55 * lean.width + std::sin(a) * 64.5, kCentre + 0.55 * lean.height - std::cos(a) * 64.5}, 2.5, bright);
    };
    EXPECT_GT(arcAt(90), 0) << "the arc reaches 3 o'clock";
    EXPECT_GT(arcAt(150), 0);
    EXPECT_EQ(arcAt(235), 0) << "and stops at half";
    EXPECT_EQ(arcAt(300), 0);
}

// While the value's digits roll, the one coming in rises from below its line and the one going leaves above it:
// neither is drawn over the Knob's title under the value.
TEST_F(RingViewRender, RollingDigitsStayInsideTheValuesLine) {
    send(Event::move(100, 0)); // the dimmer, slot 2, at 0 %
    for (int i = 0; i < 9; ++i) send(Event::wheel(1));
    settle();
    send(Event::wheel(1)); // 9 % to 10 %: the new text starts below its line
    model.motion().fluid().snap();
    model.motion().view().step(1.0 / 120);
    model.motion().wake();
    const RingViewModel vm = RingViewModel::make(model, model.motion().frame(), environment);
    ASSERT_TRUE(vm.hub.valueRoll);
    ASSERT_GE(vm.hub.lines.size(), 2u);
    const QImage rolling = render("value-rolling");
    model.motion().view().snap();
    model.motion().wake();
    ASSERT_FALSE(RingViewModel::make(model, model.motion().frame(), environment).hub.valueRoll);
    const QImage rolled = render("value-rolled");

    // The band from the title's line to the bottom of the text, as the hub stacks its lines 2 apart.
    std::vector<double> heights;
    double total = -2;
    for (const auto& line : vm.hub.lines) {
        heights.push_back(QFontMetricsF(RingText::font(line.size, line.semibold, line.monospaced)).height() *
                          line.maxLines);
        total += heights.back() + 2;
    }
    const double top = -total / 2 + heights[0] + 2 + 1; // the value's shadow lies 1 lower
    const QPointF hub(kCentre + vm.hub.offset.width, kCentre + vm.hub.offset.height);
    QTransform toCanvas;
    toCanvas.translate(hub.x(), hub.y());
    toCanvas.rotate(vm.hub.tilt);
    int differing = 0, looked = 0;
    for (double y = top; y < total / 2; y += 0.5)
        for (double x = -40; x <= 40; x += 0.5) {
            const QPoint at = toCanvas.map(QPointF(x, y)).toPoint();
            ++looked;
            if (rolling.pixel(at) != rolled.pixel(at)) ++differing;
        }
    EXPECT_GT(looked, 1000);
    EXPECT_EQ(differing, 0) << "the rolling digits reach into the title's line";
}

TEST_F(RingViewRender, AnOpenFanDrawsItsChildren) {
    send(Event::move(std::sin(5 * std::numbers::pi / 4) * 120, std::cos(5 * std::numbers::pi / 4) * 120));
    scheduler->advance(0.2); // the fan opens
    ASSERT_EQ(model.session().openFan(), 5);
    settle();
    const QImage image = render("fan");
    const auto& frame = model.motion().frame();
    ASSERT_EQ(frame.droplets.size(), 4u);
    for (const auto& droplet : frame.droplets) {
        const QPointF at(kCentre + droplet.center.x + frame.lean.width, kCentre + droplet.center.y + frame.lean.height);
        EXPECT_GT(count(image, at, 24, [](QColor c) { return c.alpha() > 100; }), 200) << "droplet " << droplet.index;
    }
}

TEST_F(RingViewRender, AnUnavailableSliceIsDim) {
    std::vector<RingSlice> slots = Ring::everyday().slots();
    slots[6].unavailable = "Night Light isn't available on this computer";
    model.begin({Ring("Everyday", slots)}, {});
    send(Event::move(-100, 0));
    settle();
    const QImage image = render("unavailable");
    EXPECT_EQ(glyphPixels(image, 6, accent), 0) << "never lit";
    EXPECT_GT(glyphPixels(image, 6, [](QColor c) { return c.alpha() > 200 && c.lightnessF() > 0.3; }), 0);
}

// A player's cover fills the hub: a wide one shows its middle, not the whole squeezed into the disc, drawn afresh or
// from the pictures a panel keeps, upright or tilted.
TEST_F(RingViewRender, ACoverFillsTheHubWithItsMiddle) {
    // Blue thirds left and right of a red middle.
    auto cover = std::make_shared<PixelImage>(300, 100, 0xff0000ffu);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x) cover->pixels[std::size_t(y) * 300 + x] = 0xffff0000u;
    model.setHub(RingHub{cover, true, "Night Drive", std::string("The Late Shows"), {}});
    settle();
    const auto reddish = [](QColor c) { return c.red() > 2 * c.blue() && c.red() > 80; };
    const auto bluish = [](QColor c) { return c.blue() > 2 * c.red() && c.blue() > 80; };
    const QImage drawn = render("cover");
    RingViewCache kept;
    const auto atScale2 = [](QPainter& painter) { painter.scale(2, 2); };
    for (const double recoil : {0.0, 480.0}) {
        SCOPED_TRACE(recoil ? "tilted" : "upright");
        if (recoil) {
            model.recoil(recoil);
            model.motion().fluid().step(1.0 / 30);
            model.motion().wake();
            ASSERT_NE(model.motion().frame().hubTilt, 0);
        }
        const QImage fromPictures = panelFrame(4 * int(kCentre), atScale2, nullptr, &kept);
        save(recoil ? "cover-kept-tilted" : "cover-kept", fromPictures);
        // Near the disc's left and right edges, and by its top and bottom, clear of the text.
        for (const auto& [image, scale] : {std::pair(&drawn, 1.0), std::pair(&fromPictures, 2.0)}) {
            if (recoil && image == &drawn) continue;
            const QPointF hub(kCentre + model.motion().frame().lean.width * 0.55,
                              kCentre + model.motion().frame().lean.height * 0.55);
            for (const QPointF& at : {QPointF(-50, 0), QPointF(50, 0), QPointF(0, -48), QPointF(0, 48)}) {
                const QPointF pixel = (hub + at) * scale;
                EXPECT_GT(count(*image, pixel, 2 * scale, reddish), 0) << at.x() << "," << at.y() << " at " << scale;
                EXPECT_EQ(count(*image, pixel, 2 * scale, bluish), 0) << at.x() << "," << at.y() << " at " << scale;
            }
        }
    }
}

TEST_F(RingViewRender, AnAppsIconIsLeftOutUntilItArrivesThenDrawnAndAskedForOnce) {
    const auto loader = std::make_shared<sim::SimAppIconLoader>(scheduler);
    loader->set("org.example.Red", PixelImage(AppIconCache::pixels, AppIconCache::pixels, 0xffff0000u));
    AppIconCache icons;
    icons.setLoader(loader);
    int arrivals = 0;
    const auto arrived = icons.observeLoaded([&] { ++arrivals; });
    const auto draw = [&](const std::string& name) {
        RingViewModel::Environment withIcons = environment;
        icons.fill(withIcons, model);
        QImage image = RingView::render(model, withIcons, glass, kScale);
        save(name, image);
        return image;
    };
    const auto red = [](QColor c) { return c.alpha() > 200 && c.redF() > 0.8 && c.greenF() < 0.2 && c.blueF() < 0.2; };
    model.setHub(RingHub{nullptr, false, "Red", std::nullopt, "org.example.Red"});
    settle();

    EXPECT_EQ(count(draw("app-icon-loading"), {kCentre, kCentre}, 40, red), 0) << "drawn without it meanwhile";
    EXPECT_EQ(arrivals, 0);
    scheduler->runDue();
    EXPECT_EQ(arrivals, 1);
    EXPECT_GT(count(draw("app-icon"), {kCentre, kCentre}, 40, red), 200) << "drawn once it is there";

    // An app without an icon is asked for once and drawn without one.
    model.setHub(RingHub{nullptr, false, "Plain", std::nullopt, "org.example.Plain"});
    draw("app-icon-none");
    scheduler->runDue();
    draw("app-icon-none");
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(loader->loads(), (std::vector<std::string>{"org.example.Red", "org.example.Plain"}));
}

TEST_F(RingViewRender, KeptPicturesLookLikePartsDrawnAfresh) {
    send(Event::move(100, 0));
    settle();
    RingViewCache cache;
    // A panel's painter: scaled to its pixels, the canvas shifted by a whole number of them.
    const auto frame = [&](RingViewCache* kept) {
        return panelFrame(
            700,
            [](QPainter& painter) {
                painter.translate(10, 10);
                painter.scale(2, 2);
                painter.translate(-170, -170);
            },
            nullptr, kept);
    };
    const QImage fresh = frame(nullptr);
    const int slices = static_cast<int>(RingViewModel::make(model, model.motion().frame(), environment).slots.size());
    const int hubAndGlow = 2; // the hub's content and the glow under the pointer

    EXPECT_LT(largestBlockDifference(frame(&cache), fresh), 6) << "slices and hub from pictures, the glass drawn directly";
    EXPECT_EQ(cache.drawCount(), slices + hubAndGlow) << "the first sight of the glass is not kept";
    EXPECT_LT(largestBlockDifference(frame(&cache), fresh), 6) << "the glass from its picture";
    EXPECT_EQ(cache.drawCount(), slices + hubAndGlow + 1) << "the same glass twice in a row is kept";
    frame(&cache);
    EXPECT_EQ(cache.drawCount(), slices + hubAndGlow + 1) << "and every picture serves while the Ring rests";

    // The pointer moves on: the rim moves and the focus changes, so the glass is drawn directly until it rests
    // again and only the slices that changed, and the hub's new text, are drawn anew.
    send(Event::move(0, 100));
    model.motion().fluid().step(0.02);
    model.motion().wake();
    frame(&cache);
    const int afterMove = cache.drawCount();
    EXPECT_GT(afterMove, slices + hubAndGlow + 1);
    EXPECT_LT(afterMove, 2 * slices + hubAndGlow + 2);
    settle();
    frame(&cache);
    frame(&cache);
    EXPECT_LE(cache.drawCount(), afterMove + 1 + slices + 1);
}

// Every Ring opens from the plain Ring (centred, its rim round and only swelling as it grows): the glass kept from
// an earlier opening serves the next one, even after a Ring that rested bent toward the pointer, and looks like the
// glass drawn afresh at the swell of the moment.
TEST_F(RingViewRender, AnOpeningRingTakesItsGlassFromTheLastOpening) {
    RingViewCache cache;
    const auto draw = [&](const RingPresentation& shown, RingViewCache* kept) {
        QImage image(1365, 1365, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(2, 2);
        RingView::paint(painter, RingViewModel::make(shown, shown.motion().frame(), environment),
                        {glass, nullptr, 2, kept});
        return image;
    };
    const auto frame = [&](RingViewCache* kept) { return draw(model, kept); };
    const auto step = [&] {
        model.motion().fluid().step(1.0 / 60);
        model.motion().wake();
    };
    const auto reopen = [&] {
        send(Event::cancel());
        settle();
        model.begin({Ring::practice()}, {});
        step();
    };
    reopen();
    frame(&cache);
    frame(&cache); // the opening's glass, kept
    // Another Ring resting with its rim bent toward a focused slot: its glass is kept too.
    RingPresentation bent{{}, scheduler, clock};
    bent.begin({Ring::practice()}, {});
    bent.send(Event::move(100, 0), bent.session().generation());
    bent.motion().snap();
    bent.motion().wake();
    draw(bent, &cache);
    draw(bent, &cache);
    reopen();
    for (int i = 0; i < 5; ++i) step(); // fully opaque, still growing and swollen
    ASSERT_EQ(model.motion().frame().opacity, 1);
    const double swell = model.motion().frame().rim[0];
    ASSERT_GT(swell, 0.5);
    const int before = cache.drawCount();
    const int served = cache.glassServedCount();
    const QImage opening = frame(&cache);
    EXPECT_EQ(cache.glassServedCount(), served + 1) << "the glass from a picture";
    EXPECT_EQ(cache.drawCount(), before) << "nothing drawn anew: glass, hub and slices are the last opening's";
    EXPECT_LT(largestBlockDifference(opening, frame(nullptr)), 6) << "the kept glass grown to this swell";

    // At rest the glass is drawn once more at its own swell: the resting Ring is exact again.
    settle();
    frame(&cache);
    const QImage rest = frame(&cache);
    EXPECT_LE(cache.drawCount(), before + 1);
    EXPECT_LT(largestBlockDifference(rest, frame(nullptr)), 6);
}

// A Ring released toward a slot closes with its rim bent, and the next opening starts from that bend springing back.
// The glass of its first visible frame, drawn ahead once the Ring before has closed, serves that frame and looks
// like the glass drawn afresh; the bent frames that follow take no place from the plain Ring's glass, which serves
// the opening again once its rim has evened out.
TEST_F(RingViewRender, AnOpeningAfterAPickFindsItsFirstGlassKeptAndThePlainGlassSurvives) {
    RingViewCache cache;
    // The frame shown, or (`whole`) the same frame at full strength and size: a picture fades as one layer where
    // parts drawn afresh fade one by one, and is resampled to the opening's scale, so they are compared without.
    const auto frame = [&](RingViewCache* kept, bool whole = false) {
        QImage image(1365, 1365, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(2, 2);
        RingViewModel vm = RingViewModel::make(model, model.motion().frame(), environment);
        if (whole) {
            vm.opacity = 1;
            vm.scale = 1;
        }
        RingView::paint(painter, vm, {glass, nullptr, 2, kept});
        return image;
    };
    const auto step = [&] {
        model.motion().fluid().step(1.0 / 60);
        model.motion().wake();
    };
    const auto uneven = [&] {
        const auto& rim = model.motion().frame().rim;
        const auto [low, high] = std::minmax_element(rim.begin(), rim.end());
        return *high - *low > 0.25;
    };
    // A plain opening, drawn through to rest; then the pointer rests on one slot and another (those bent glasses are
    // kept too, filling the cache), and the Ring is released toward the second and closes as the motion driver
    // closes it.
    step();
    while (!model.motion().fluid().isResting()) {
        frame(&cache);
        step();
    }
    settle();
    frame(&cache);
    frame(&cache);
    for (const auto& [x, y] : {std::pair{100.0, 0.0}, std::pair{0.0, 100.0}}) {
        send(Event::move(x, y));
        settle();
        frame(&cache);
        frame(&cache);
    }
    send(Event::release());
    for (int i = 0; i < 120 && !model.motion().fluid().isResting(); ++i) step();
    settle();

    RingView::keepGlass(RingViewModel::make(model, model.openingFrame(1.0 / 60), environment),
                        {glass, nullptr, 2, &cache});
    model.begin({Ring::practice()}, {});
    step();
    ASSERT_TRUE(uneven()) << "the opening starts bent";
    ASSERT_GT(model.motion().frame().opacity, 0);
    const int before = cache.drawCount();
    const int served = cache.glassServedCount();
    frame(&cache);
    EXPECT_EQ(cache.glassServedCount(), served + 1) << "the first visible frame's glass from a picture";
    EXPECT_EQ(cache.drawCount(), before) << "nothing drawn anew for it";
    const QImage kept = frame(&cache, true);
    const QImage fresh = frame(nullptr, true);
    save("after-pick-first-kept", kept);
    save("after-pick-first-fresh", fresh);
    EXPECT_LT(largestBlockDifference(kept, fresh), 6) << "the bent glass";
    int even = 0, evenServed = 0;
    while (!model.motion().fluid().isResting()) {
        step();
        const bool plain = !uneven();
        const int servedBefore = cache.glassServedCount();
        frame(&cache);
        if (!plain) continue;
        ++even;
        evenServed += cache.glassServedCount() - servedBefore;
    }
    ASSERT_GT(even, 0);
    EXPECT_EQ(evenServed, even) << "the plain Ring's glass serves every even frame of the opening";
}

// A frosted Ring's frost is what lies behind it, fixed on the screen while the glass grows and swells: an opening takes
// its glass from a picture kept with the frost left out, the frost filled beneath it where it lies, and looks like the
// glass drawn afresh.
TEST_F(RingViewRender, AnOpeningFrostedRingKeepsItsGlassWithTheFrostInPlace) {
    // A frost of light and dark bands, so frost that grew with the glass would show.
    QImage frost(1360, 1360, QImage::Format_ARGB32_Premultiplied);
    QPainter shade(&frost);
    QLinearGradient ramp(0, 0, 70, 0);
    ramp.setSpread(QGradient::ReflectSpread);
    ramp.setColorAt(0, Qt::white);
    ramp.setColorAt(1, Qt::black);
    shade.fillRect(frost.rect(), ramp);
    shade.end();
    RingViewCache cache;
    const auto frame = [&](RingViewCache* kept) {
        return panelFrame(1365, [](QPainter& painter) { painter.scale(2, 2); }, &frost, kept);
    };
    const auto step = [&] {
        model.motion().fluid().step(1.0 / 60);
        model.motion().wake();
    };
    send(Event::cancel());
    settle();
    model.begin({Ring::practice()}, {});
    step();
    frame(&cache);
    step();
    frame(&cache); // the opening's glass, kept
    for (int i = 0; i < 3; ++i) step();
    ASSERT_LT(model.motion().frame().scale, 1) << "still growing";
    ASSERT_GT(model.motion().frame().rim[0], 0.5) << "and swollen";
    const int before = cache.drawCount();
    const int served = cache.glassServedCount();
    const QImage opening = frame(&cache);
    EXPECT_EQ(cache.glassServedCount(), served + 1) << "the glass from a picture";
    EXPECT_EQ(cache.drawCount(), before) << "the picture of two frames before, grown to this swell";
    EXPECT_LT(largestBlockDifference(opening, frame(nullptr)), 6) << "the frost where it lies on the screen";
}

// Glass kept in place over a frost serves only over that frost; once the frost is dropped it goes, while glass drawn
// without a frost stays for the next opening.
TEST(RingViewCacheTest, ForgettingTheFrostedGlassKeepsTheGlassDrawnWithoutAFrost) {
    RingViewCache cache;
    const QRectF area(-10, -10, 20, 20);
    const auto draw = [](QPainter& painter) { painter.fillRect(QRectF(-5, -5, 10, 10), Qt::gray); };
    RingViewCache::GlassKey plain;
    RingViewCache::GlassKey frosted;
    frosted.frost = 7;
    frosted.frostArea = area;
    for (const auto* key : {&plain, &frosted}) {
        cache.glass(*key, 0, area, draw);
        ASSERT_NE(cache.glass(*key, 0, area, draw), nullptr) << "kept once asked for twice";
    }
    cache.forgetFrostedGlass();
    const int drawn = cache.drawCount();
    EXPECT_NE(cache.glass(plain, 0, area, draw), nullptr);
    EXPECT_EQ(cache.glass(frosted, 0, area, draw), nullptr) << "neither kept nor remembered as asked for";
    EXPECT_EQ(cache.drawCount(), drawn);
}

} // namespace
} // namespace orvane
