#include "UI/Onboarding/WelcomeHero.hpp"

#include "UI/Brand/ImageBlur.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/Wubbet.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Text/PlainText.hpp"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace orvane {

namespace {

constexpr double kWidth = 248;
constexpr double kHeight = 238;
// The glow reaches past the hero's frame; the widget leaves room for it on the sides.
constexpr double kGlowSide = 252;
constexpr double kBody = 228;
constexpr double kInnerRadius = 53;
constexpr double kArc = 227;
constexpr double kHub = 96;
constexpr double kIconRadius = 82;
constexpr double kIconPoints = 14.5;
constexpr double kMascot = 74;
// The pictures leave room around their shapes for the shadows.
constexpr double kIconBox = 30;

QColor rgba(double r, double g, double b, double a) {
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                            static_cast<float>(a));
}

QImage blank(QSizeF points, double ratio) {
    QImage image((points * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// `shape` drawn in one colour, blurred, for a shadow or a glow.
QImage shadowOf(const QImage& shape, const QColor& color, double radiusPixels) {
    QImage shadow = shape;
    QPainter tint(&shadow);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(shadow.rect(), color);
    tint.end();
    return ImageBlur::blurred(shadow, radiusPixels);
}

// The glass ring's band, the outer circle with the inner one cut out.
QPainterPath annulus(QPointF centre, double outer, double inner) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(centre, outer, outer);
    path.addEllipse(centre, inner, inner);
    return path;
}

// The glow, the ring body with its rim and shadow, the accent arc and the hub: everything that never moves.
QImage stillLayers(bool dark, const QPalette& palette, double ratio) {
    const QSizeF size(kGlowSide, kGlowSide);
    const QPointF c(kGlowSide / 2, kGlowSide / 2);
    const QColor accent = OrvaneAccent::color(dark);
    QImage image = blank(size, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(ratio, ratio);

    QRadialGradient glow(c, kGlowSide / 2);
    glow.setColorAt(20.0 / (kGlowSide / 2), KitColors::at(accent, dark ? 0.16 : 0.12));
    glow.setColorAt(0, KitColors::at(accent, dark ? 0.16 : 0.12));
    glow.setColorAt(1, KitColors::at(accent, 0));
    p.fillRect(QRectF(QPointF(0, 0), size), glow);

    const QRectF body(c.x() - kBody / 2, c.y() - kBody / 2, kBody, kBody);
    {
        QImage shape = blank(size, ratio);
        QPainter s(&shape);
        s.setRenderHint(QPainter::Antialiasing);
        s.scale(ratio, ratio);
        s.fillPath(annulus(c, kBody / 2, kInnerRadius), Qt::black);
        s.setPen(QPen(Qt::black, 0.75));
        s.drawEllipse(body.adjusted(0.375, 0.375, -0.375, -0.375));
        s.end();
        p.drawImage(QRectF(QPointF(0, 6), size), shadowOf(shape, rgba(0, 0, 0, dark ? 0.35 : 0.16), 14 * ratio / 2));
    }
    QLinearGradient fill(body.topLeft(), body.bottomRight());
    if (dark) {
        fill.setColorAt(0, rgba(1, 1, 1, 0.11));
        fill.setColorAt(1, rgba(0, 0, 0, 0.35));
    } else {
        fill.setColorAt(0, rgba(0.13, 0.16, 0.20, 0.86));
        fill.setColorAt(1, rgba(0.09, 0.12, 0.16, 0.92));
    }
    p.fillPath(annulus(c, kBody / 2, kInnerRadius), fill);
    QLinearGradient rim(body.topLeft(), body.bottomRight());
    rim.setColorAt(0, rgba(1, 1, 1, 0.42));
    rim.setColorAt(0.5, rgba(1, 1, 1, 0.10));
    rim.setColorAt(1, rgba(0, 0, 0, 0.20));
    p.setPen(QPen(QBrush(rim), 0.75));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(body.adjusted(0.375, 0.375, -0.375, -0.375));

    // The arc spans 39.6° about 12 o'clock; Qt's angles run counter-clockwise from 3 o'clock in sixteenths.
    const QRectF arcBox(c.x() - kArc / 2, c.y() - kArc / 2, kArc, kArc);
    const auto drawArc = [&](QPainter& painter, const QColor& color) {
        QPen pen(color, 2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawArc(arcBox, static_cast<int>((90 - 19.8) * 16), static_cast<int>(39.6 * 16));
    };
    {
        QImage shape = blank(size, ratio);
        QPainter s(&shape);
        s.setRenderHint(QPainter::Antialiasing);
        s.scale(ratio, ratio);
        drawArc(s, Qt::black);
        s.end();
        p.drawImage(QRectF(QPointF(0, 0), size), shadowOf(shape, KitColors::at(accent, 0.65), 5 * ratio / 2));
    }
    drawArc(p, accent);

    const QRectF hub(c.x() - kHub / 2, c.y() - kHub / 2, kHub, kHub);
    {
        QImage shape = blank(size, ratio);
        QPainter s(&shape);
        s.setRenderHint(QPainter::Antialiasing);
        s.scale(ratio, ratio);
        s.setPen(Qt::NoPen);
        s.setBrush(Qt::black);
        s.drawEllipse(hub);
        s.end();
        p.drawImage(QRectF(QPointF(0, 2), size), shadowOf(shape, rgba(0, 0, 0, 0.18), 6 * ratio / 2));
    }
    QLinearGradient hubFill(hub.topLeft(), hub.bottomLeft());
    if (dark) {
        hubFill.setColorAt(0, rgba(0, 0, 0, 0.55));
        hubFill.setColorAt(1, rgba(0, 0, 0, 0.75));
    } else {
        hubFill.setColorAt(0, palette.color(QPalette::Base));
        hubFill.setColorAt(1, palette.color(QPalette::Window));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(hubFill);
    p.drawEllipse(hub);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(KitColors::at(palette.color(QPalette::WindowText), dark ? 0.16 : 0.08), 0.75));
    p.drawEllipse(hub.adjusted(0.375, 0.375, -0.375, -0.375));
    return image;
}

// One symbol of the icon ring with its shadow, centred in its picture.
QImage iconPicture(std::string_view symbol, const QColor& ink, const QColor& shadow, double shadowRadius,
                   double ratio) {
    const QSizeF size(kIconBox, kIconBox);
    QImage glyph = blank(size, ratio);
    QPainter g(&glyph);
    g.setRenderHint(QPainter::TextAntialiasing);
    g.scale(ratio, ratio);
    QFont font = KitSymbol::font(static_cast<int>(std::lround(kIconPoints)));
    font.setWeight(QFont::Medium);
    g.setFont(font);
    g.setPen(Qt::black);
    g.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, KitSymbol::text(symbol));
    g.end();
    QImage picture = blank(size, ratio);
    QPainter p(&picture);
    p.drawImage(QPointF(0, ratio), shadowOf(glyph, shadow, shadowRadius * ratio / 2));
    p.drawImage(QPointF(0, 0), shadowOf(glyph, ink, 0));
    return picture;
}

class MascotButton final : public QAbstractButton {
public:
    explicit MascotButton(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setToolTip(plainToolTip(QStringLiteral("Click Wubbet to turn one detent")));
        setAccessibleName(QStringLiteral("Wubbet. Click to turn one detent"));
    }

protected:
    // The hero draws the mascot with the rest of its frame.
    void paintEvent(QPaintEvent*) override {}
    // Only the round mascot takes the click, not the corners of its square.
    bool hitButton(const QPoint& pos) const override {
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        return std::hypot(d.x(), d.y()) <= width() / 2.0;
    }
};

} // namespace

WelcomeHero::WelcomeHero(const WelcomePageContext& context, QWidget* parent)
    : QWidget(parent), context_(context), model_(context.detent.haptics, context.audio) {
    setObjectName(QStringLiteral("welcomeHero"));
    setFixedSize(sizeHint());
    mascot_ = new MascotButton(this);
    mascot_->resize(static_cast<int>(kMascot), static_cast<int>(kMascot));
    QObject::connect(mascot_, &QAbstractButton::clicked, this, [this] {
        model_.turn(context_.now(), context_.isMotionReduced());
        context_.motions.wake();
        update();
    });
    QObject::connect(mascot_, &QAbstractButton::pressed, this, [this] { pressChanged(true); });
    QObject::connect(mascot_, &QAbstractButton::released, this, [this] { pressChanged(false); });
    frames_ = context_.motions.add([this](double now) {
        const bool moving = model_.advance(now) || press_.isMoving(now);
        update();
        return moving;
    });
}

WelcomeHero::~WelcomeHero() { frames_.disconnect(); }

QSize WelcomeHero::sizeHint() const { return {static_cast<int>(kGlowSide), static_cast<int>(kHeight)}; }

void WelcomeHero::resizeEvent(QResizeEvent*) {
    mascot_->move(static_cast<int>(std::lround((width() - kMascot) / 2)),
                  static_cast<int>(std::lround((height() - kMascot) / 2)));
}

void WelcomeHero::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.appear(context_.now(), context_.isMotionReduced());
    context_.motions.wake();
}

void WelcomeHero::pressChanged(bool down) {
    press_.setPressed(down, context_.now(), context_.isMotionReduced());
    context_.motions.wake();
}

const WelcomeHero::Pictures& WelcomeHero::pictures(double pixelRatio) {
    const bool dark = OrvaneAccent::isDark(palette());
    if (pictures_.still.isNull() || pictures_.dark != dark || pictures_.pixelRatio != pixelRatio) {
        const QColor accent = OrvaneAccent::color(dark);
        pictures_.dark = dark;
        pictures_.pixelRatio = pixelRatio;
        pictures_.still = stillLayers(dark, palette(), pixelRatio);
        for (std::size_t i = 0; i < WelcomeHeroModel::symbols.size(); ++i) {
            const auto symbol = WelcomeHeroModel::symbols[i];
            pictures_.icons[i] = iconPicture(symbol, rgba(1, 1, 1, 0.86), rgba(0, 0, 0, 0.45), 1.5, pixelRatio);
            pictures_.litIcons[i] = iconPicture(symbol, accent, KitColors::at(accent, 0.65), 5, pixelRatio);
        }
        pictures_.mascot = Wubbet::image(kMascot, false, dark, pixelRatio);
    }
    return pictures_;
}

void WelcomeHero::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFrame(painter);
}

void WelcomeHero::paintFrame(QPainter& painter) {
    const double ratio = painter.device()->devicePixelRatioF();
    const Pictures& art = pictures(ratio);
    const double now = context_.now();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(model_.scale(), model_.scale());
    painter.setOpacity(model_.opacity());
    painter.drawImage(QRectF(-kGlowSide / 2, -kGlowSide / 2, kGlowSide, kGlowSide), art.still);

    for (int i = 0; i < static_cast<int>(art.icons.size()); ++i) {
        const double angle = (WelcomeHeroModel::iconDegrees(i) + model_.ringDegrees()) * std::numbers::pi / 180;
        const QPointF at(kIconRadius * std::sin(angle), -kIconRadius * std::cos(angle));
        const QImage& icon = model_.isLit(i) ? art.litIcons[std::size_t(i)] : art.icons[std::size_t(i)];
        painter.drawImage(QRectF(at - QPointF(kIconBox / 2, kIconBox / 2), QSizeF(kIconBox, kIconBox)), icon);
    }

    painter.save();
    painter.rotate(model_.wobbleDegrees());
    painter.scale(press_.scale(now), press_.scale(now));
    painter.setOpacity(painter.opacity() * press_.opacity(now));
    painter.drawImage(QRectF(-kMascot / 2, -kMascot / 2, kMascot, kMascot), art.mascot);
    painter.restore();
}

} // namespace orvane
