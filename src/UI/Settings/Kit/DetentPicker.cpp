#include "UI/Settings/Kit/DetentPicker.hpp"

#include "UI/Brand/NeutralButtonStyle.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/KitCapsule.hpp"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>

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

void DetentPicker::setSelected(int index) {
    if (index == selected_) return;
    selected_ = index;
    update();
}

void DetentPicker::select(int index) {
    if (index < 0 || index >= static_cast<int>(titles_.size()) || index == selected_) return;
    setSelected(index);
    feel_.tick();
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
    const bool dark = OrvaneAccent::isDark(palette());
    const QPainterPath track = KitCapsule::prepare(painter, *this);
    painter.fillPath(track, KitCapsule::neutral(dark, 0.08, 0.06));
    painter.strokePath(track, QPen(KitCapsule::neutral(dark, 0.1, 0.08), 0.5));

    const double segment = (width() - 2 * kInset) / std::max<double>(1, static_cast<double>(titles_.size()));
    if (selected_ >= 0 && selected_ < static_cast<int>(titles_.size())) {
        const QRectF marker(kInset + segment * selected_, kInset, segment, height() - 2 * kInset);
        QPainterPath thumb;
        thumb.addRoundedRect(marker, marker.height() / 2, marker.height() / 2);
        painter.fillPath(thumb, dark ? KitCapsule::neutral(true, 0.18, 0) : QColor(Qt::white));
        if (!dark) painter.strokePath(thumb, QPen(KitCapsule::neutral(false, 0, 0.12), 0.5));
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
