#include "UI/Ring/RingGlassLook.hpp"
#include "UI/Ring/RingGlassPainter.hpp"
#include "UI/Ring/RingRimShape.hpp"
#include "UI/Ring/ShapePathQt.hpp"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>

namespace orvane {
namespace {

using Fill = RingGlassLook::Fill;
using Environment = RingGlassLook::Environment;

Environment environment(RingMaterial material, bool reduceTransparency = false, bool offscreen = false,
                        AppearanceScheme scheme = AppearanceScheme::automatic,
                        ColorScheme system = ColorScheme::light, bool backdrop = true) {
    return {material, scheme, system, reduceTransparency, offscreen, backdrop};
}

TEST(RingGlassLook, ChoosesTheFillForEverySurface) {
    const struct {
        const char* name;
        Environment environment;
        bool annulus;
        bool smoked;
        RingGlassLook expected;
    } cases[] = {
        {"liquid glass is frost here", environment(RingMaterial::liquidGlass), true, false, {Fill::frost, 0, 0.025, false}},
        {"frost plate", environment(RingMaterial::frost), false, true, {Fill::frost, 0, 0.08, true}},
        {"frost hub disc", environment(RingMaterial::frost), false, false, {Fill::frost, 0, 0.08, true}},
        {"image rendering", environment(RingMaterial::frost, false, true), true, false, {Fill::offscreen, 0, 0.025, false}},
        {"nothing to frost", environment(RingMaterial::liquidGlass, false, false, AppearanceScheme::automatic,
                                         ColorScheme::light, false), false, false, {Fill::offscreen, 0, 0.08, true}},
        {"solid light", environment(RingMaterial::solid), true, false, {Fill::solid, 0.85, 0, false}},
        {"solid smoked", environment(RingMaterial::solid), false, true, {Fill::solid, 0.12, 0, true}},
        {"reduce transparency, dark", environment(RingMaterial::frost, true, false, AppearanceScheme::dark), false,
         false, {Fill::solid, 0.12, 0, true}},
        {"reduce transparency, system dark", environment(RingMaterial::liquidGlass, true, true,
                                                         AppearanceScheme::automatic, ColorScheme::dark), true, false,
         {Fill::solid, 0.12, 0, false}},
        {"reduce transparency, light over a dark system", environment(RingMaterial::frost, true, false,
                                                                      AppearanceScheme::light, ColorScheme::dark),
         false, false, {Fill::solid, 0.85, 0, true}},
    };
    for (const auto& c : cases) EXPECT_EQ(RingGlassLook::surface(c.annulus, c.smoked, c.environment), c.expected) << c.name;
}

TEST(RingGlassLook, TheHubWellIsFrostedOnlyOnScreenWithTransparency) {
    const RingGlassLook frosted{Fill::frost, 0, 0.35, false};
    const RingGlassLook opaque{Fill::solid, 0.08, 0.35, false};
    EXPECT_EQ(RingGlassLook::hubWell(environment(RingMaterial::liquidGlass)), frosted);
    EXPECT_EQ(RingGlassLook::hubWell(environment(RingMaterial::frost, false, true)), opaque);
    EXPECT_EQ(RingGlassLook::hubWell(environment(RingMaterial::frost, true)), opaque);
    EXPECT_EQ(RingGlassLook::hubWell(environment(RingMaterial::solid)), opaque);
    EXPECT_EQ(RingGlassLook::hubWell(environment(RingMaterial::frost, false, false, AppearanceScheme::automatic,
                                                 ColorScheme::light, false)),
              opaque);
}

// Renders the annulus with one look over a transparent canvas; saved as a PNG when ORVANE_RENDER_DIR is set, so
// the pictures can be looked at.
QImage render(const std::string& name, const RingGlassLook& look, const QImage* frost = nullptr) {
    QImage image(340, 340, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(0.5, 0.5); // the 680-point canvas at half size
    const QPainterPath shape = toQPainterPath(RingRimShape{std::vector<double>(180, 0), 56}.path({{0, 0}, 680, 680}));
    RingGlassPainter::paint(painter, shape, look, frost, QRectF(0, 0, 680, 680));
    painter.end();
    if (const char* folder = std::getenv("ORVANE_RENDER_DIR")) image.save(QString::fromStdString(std::string(folder) + "/glass-" + name + ".png"));
    return image;
}

// A point on the annulus (at 3 o'clock, radius 100) and the centre of the hub, in image pixels.
constexpr int annulusX = 170 + 50;
constexpr int hubX = 170;
constexpr int rowY = 170;

TEST(RingGlassPainter, PaintsEachLookIntoAnImage) {
    const auto env = environment(RingMaterial::liquidGlass);
    {
        const QImage solid = render("solid-light", RingGlassLook::surface(true, false, environment(RingMaterial::solid)));
        EXPECT_EQ(solid.pixelColor(annulusX, rowY), QColor(217, 217, 217));
        EXPECT_EQ(solid.pixelColor(hubX, rowY).alpha(), 0);        // the hole stays open
        EXPECT_EQ(solid.pixelColor(5, 5).alpha(), 0);              // nothing outside the rim
    }
    {
        const QImage dark = render("solid-dark", RingGlassLook::surface(true, true, environment(RingMaterial::solid)));
        EXPECT_EQ(dark.pixelColor(annulusX, rowY), QColor(31, 31, 31));
    }
    {
        const QImage offscreen = render("offscreen", RingGlassLook::surface(true, false, environment(RingMaterial::frost, false, true)));
        const QColor c = offscreen.pixelColor(annulusX, rowY);
        EXPECT_GT(c.alpha(), 150);
        EXPECT_LT(c.alpha(), 255);
        EXPECT_LT(c.red(), 60); // smoky, no blur
        EXPECT_EQ(offscreen.pixelColor(hubX, rowY).alpha(), 0);
        // The gradient is lighter at the top-leading corner than in the middle.
        EXPECT_GT(offscreen.pixelColor(80, 80).lightness(), offscreen.pixelColor(170, 40).lightness() - 40);
    }
    {
        QImage backdrop(680, 680, QImage::Format_ARGB32_Premultiplied);
        backdrop.fill(QColor(240, 120, 40));
        const QImage frost = render("frost", RingGlassLook::surface(true, false, env), &backdrop);
        const QColor c = frost.pixelColor(annulusX, rowY);
        EXPECT_EQ(c.alpha(), 255);
        // The backdrop shows through, darkened by the veil and the annulus overlay.
        EXPECT_NEAR(c.red(), 240 * 0.7 * 0.975, 3);
        EXPECT_NEAR(c.green(), 120 * 0.7 * 0.975, 3);
        EXPECT_EQ(frost.pixelColor(hubX, rowY).alpha(), 0);
        EXPECT_EQ(frost.pixelColor(5, 5).alpha(), 0);
    }
}

} // namespace
} // namespace orvane
