#include "UI/Settings/Kit/DetentPicker.hpp"

#include "UI/Brand/NeutralButtonStyle.hpp"
#include "UI/Brand/OrvaneAccent.hpp"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr double kHeight = 24;
constexpr double kInset = 2;

} // namespace

DetentPicker::DetentPicker(std::vector<std::string> titles, int selected, std::function<void(int)> onChange,
                           Feel feel, QWidget* parent)
    : QWidget(parent),
      titles_(std::move(titles)),
      selected_(selected),
      onChange_(std::move(onChange)),
      feel_(std::move(feel)) {
    setProperty(NeutralButtonStyle::ownStyleProperty, true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DetentPicker::select(int index) {
    if (index < 0 || index >= static_cast<int>(titles_.size()) || index == selected_) return;
    selected_ = index;
    update();
    if (feel_.haptics && feel_.clock) feel_.haptics->fireDetent(1, feel_.clock->now());
    if (onChange_) onChange_(index);
}

QFont DetentPicker::titleFont() const {
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

double DetentPicker::segmentWidth() const {
    const QFontMetricsF metrics(titleFont());
    double widest = 0;
    for (const auto& title : titles_) widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(title)));
    return widest + 24;
}

QSize DetentPicker::sizeHint() const {
    return {static_cast<int>(std::ceil(segmentWidth() * static_cast<double>(titles_.size()) + 2 * kInset)),
            static_cast<int>(kHeight)};
}

void DetentPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = OrvaneAccent::isDark(palette());
    if (!isEnabled()) painter.setOpacity(0.45);

    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath track;
    track.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(track, dark ? QColor::fromRgbF(1, 1, 1, 0.08f) : QColor::fromRgbF(0, 0, 0, 0.06f));
    painter.strokePath(track, QPen(dark ? QColor::fromRgbF(1, 1, 1, 0.1f) : QColor::fromRgbF(0, 0, 0, 0.08f), 0.5));

    const double segment = (width() - 2 * kInset) / std::max<double>(1, static_cast<double>(titles_.size()));
    if (selected_ >= 0 && selected_ < static_cast<int>(titles_.size())) {
        const QRectF marker(kInset + segment * selected_, kInset, segment, height() - 2 * kInset);
        QPainterPath thumb;
        thumb.addRoundedRect(marker, marker.height() / 2, marker.height() / 2);
        painter.fillPath(thumb, dark ? QColor::fromRgbF(1, 1, 1, 0.18f) : QColor(Qt::white));
        if (!dark) painter.strokePath(thumb, QPen(QColor::fromRgbF(0, 0, 0, 0.12f), 0.5));
    }
    if (hasFocus()) painter.strokePath(track, QPen(OrvaneAccent::color(dark), 1.5));

    painter.setFont(titleFont());
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        const bool chosen = static_cast<int>(i) == selected_;
        QColor ink = palette().color(QPalette::WindowText);
        if (!chosen) ink.setAlphaF(0.6f);
        painter.setPen(ink);
        painter.drawText(QRectF(kInset + segment * static_cast<double>(i), 0, segment, height()), Qt::AlignCenter,
                         QString::fromStdString(titles_[i]));
    }
}

void DetentPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || titles_.empty()) return QWidget::mousePressEvent(event);
    const double segment = (width() - 2 * kInset) / static_cast<double>(titles_.size());
    select(std::clamp(static_cast<int>((event->position().x() - kInset) / segment), 0,
                      static_cast<int>(titles_.size()) - 1));
}

void DetentPicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left) return select(selected_ - 1);
    if (event->key() == Qt::Key_Right) return select(selected_ + 1);
    QWidget::keyPressEvent(event);
}

} // namespace orvane
