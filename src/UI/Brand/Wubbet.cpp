/*
 * Paints the mascot by layering its artwork over a blurred, tinted copy of itself, then greying
 * and fading the result as the look for its size, state and scheme demands. The static image
 * function does all of this, and the widget calls it on every paint with its current state,
 * palette and pixel ratio. The first mascot created also installs the accessibility factory that
 * serves them all.
 */
#include "UI/Brand/Wubbet.hpp"

#include "UI/Brand/BrandArtwork.hpp"
#include "UI/Brand/ImageBlur.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/WubbetLook.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <cmath>

namespace orvane {

namespace {

void desaturate(QImage& image, double saturation) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = row[x];
            // The weights add up to 1, so grey lies between the channels and never exceeds the
            // alpha of a premultiplied pixel. At saturation 0, opaque pure red becomes 54 in each
            // channel (0.2126 × 255); at 1 the pixel is unchanged.
            const double grey = 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
            const auto mix = [&](int channel) { return static_cast<int>(std::lround(grey + saturation * (channel - grey))); };
            row[x] = qRgba(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)), qAlpha(c));
        }
    }
}

// The mascot is decoration: screen readers pass over it, as over anything not on screen.
class DecorationAccessible final : public QAccessibleWidget {
public:
    explicit DecorationAccessible(QWidget* widget) : QAccessibleWidget(widget) {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

} // namespace

Wubbet::Wubbet(double size, bool asleep, QWidget* parent) : QWidget(parent), size_(size), asleep_(asleep) {
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The static's initializer runs once, so further mascots add no second factory. Returning null
    // for other objects leaves them to Qt's remaining factories.
    static const bool hidden = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            auto* mascot = dynamic_cast<Wubbet*>(object);
            return mascot ? new DecorationAccessible(mascot) : nullptr;
        });
        return true;
    }();
    (void)hidden;
}

void Wubbet::setAsleep(bool asleep) {
    if (asleep == asleep_) return;
    asleep_ = asleep;
    update();
}

QSize Wubbet::sizeHint() const {
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

QImage Wubbet::image(double size, bool asleep, bool dark, double pixelRatio) {
    const WubbetLook look = WubbetLook::make(size, asleep, dark);
    const int side = static_cast<int>(std::ceil(size * pixelRatio));
    QImage art = BrandArtwork::render("Wubbet", {side, side});

    QImage shadow = art;
    {
        QPainter tint(&shadow);
        // SourceIn turns the copy into a silhouette: the artwork's shape in one grey, at the
        // shadow's opacity.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        const auto level = static_cast<float>(look.shadowWhite);
        tint.fillRect(shadow.rect(), QColor::fromRgbF(level, level, level, static_cast<float>(look.shadowOpacity)));
    }
    // The look's lengths are in points, so radius and offset are multiplied by the ratio to give
    // pixels.
    shadow = ImageBlur::blurred(shadow, look.shadowRadius * pixelRatio);

    QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(QPointF(0, look.shadowOffsetY * pixelRatio), shadow);
    painter.drawImage(0, 0, art);
    painter.end();
    desaturate(result, look.saturation);
    // Fading the merged picture, not each layer, keeps the shadow from showing through the
    // half-transparent artwork.
    if (look.opacity < 1) {
        QImage faded(side, side, QImage::Format_ARGB32_Premultiplied);
        faded.fill(Qt::transparent);
        QPainter fade(&faded);
        fade.setOpacity(look.opacity);
        fade.drawImage(0, 0, result);
        fade.end();
        result = faded;
    }
    result.setDevicePixelRatio(pixelRatio);
    return result;
}

void Wubbet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage picture = image(size_, asleep_, OrvaneAccent::isDark(palette()), devicePixelRatioF());
    // The widget's side is rounded up, so a size of 20.5 sits in 21 points with a margin of 0.25.
    painter.drawImage(QPointF((width() - size_) / 2, (height() - size_) / 2), picture);
}

} // namespace orvane
