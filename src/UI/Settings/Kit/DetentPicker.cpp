/*
 * Draws a row of titled options in one widget, with a marker that slides to the chosen one, and
 * exposes the options to screen readers as separate buttons. Clicks, arrow keys and accessible
 * presses all go through select, which ticks and calls back; setSelected follows a value from
 * outside silently and without a slide. Both store the new index first, because placeMarker and
 * announce read it. Painting, hit testing, the marker and the accessible rectangles share the
 * layout from segments, so they agree on where an option lies.
 */
#include "UI/Settings/Kit/DetentPicker.hpp"

#include "UI/Brand/NeutralButtonStyle.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/DrawnItemsAccessible.hpp"
#include "UI/Settings/Kit/KitCapsule.hpp"
#include "UI/Settings/Kit/KitEnvironment.hpp"
#include "UI/Settings/Model/OrvaneMotion.hpp"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHashFunctions>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane {

namespace {

constexpr double kHeight = 27;
constexpr double kInset = 2;
constexpr double kSpacing = 1;
constexpr double kLabelPadding = 10;
// The track radius less the inset, 8 - 2 = 6, so the marker's corners run parallel to the track's;
// change the three together.
constexpr double kMarkerRadius = 6;
constexpr double kTrackRadius = 8;

// One option of a picker: a button named by its title, checked and selected while it is the choice.
class DetentOptionAccessible final : public DrawnItemAccessible {
public:
    using DrawnItemAccessible::DrawnItemAccessible;

    DetentPicker* picker() const { return static_cast<DetentPicker*>(widget()); }
    bool isValid() const override {
        // The accessors below ask this before they index titles, so an item past the end answers
        // empty or invalid instead of reading out of range.
        return picker() && item() < static_cast<int>(picker()->titles().size());
    }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) return {};
        return QString::fromStdString(picker()->titles()[static_cast<std::size_t>(item())]);
    }
    QRect rect() const override { return isValid() ? onScreen(picker()->optionRect(item())) : QRect(); }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool chosen = picker()->selected() == item();
        state.disabled = !picker()->isEnabled();
        state.focusable = true;
        // The options are not widgets and cannot hold the keyboard themselves, so the chosen one
        // reports the picker's focus as its own.
        state.focused = chosen && picker()->hasFocus();
        state.checkable = true;
        state.checked = chosen;
        state.selectable = true;
        state.selected = chosen;
        return state;
    }
    void doAction(const QString& name) override {
        // Goes through select, so a press from assistive technology ticks and calls back just as a
        // click does.
        if (isValid() && name == pressAction() && picker()->isEnabled()) picker()->select(item());
    }
};

// The picker: a group of its options.
class DetentPickerAccessible final : public DrawnItemsAccessible {
public:
    explicit DetentPickerAccessible(DetentPicker* picker) : DrawnItemsAccessible(picker, QAccessible::Grouping) {}

    int childCount() const override { return static_cast<int>(picker()->titles().size()); }
    QAccessibleInterface* focusChild() const override {
        return picker()->hasFocus() ? child(picker()->selected()) : nullptr;
    }

protected:
    QAccessibleInterface* makeItem(int index) const override { return new DetentOptionAccessible(picker(), index); }

private:
    DetentPicker* picker() const { return static_cast<DetentPicker*>(widget()); }
};

} // namespace

// The starting index is taken as given and nothing is announced or called back. The marker is not
// placed here but on the first resize.
DetentPicker::DetentPicker(std::vector<std::string> titles, int selected, std::function<void(int)> onChange,
                           Feel feel, QWidget* parent)
    : QWidget(parent),
      titles_(std::move(titles)),
      selected_(selected),
      onChange_(std::move(onChange)),
      feel_(std::move(feel)) {
    setProperty(NeutralButtonStyle::ownStyleProperty, true);
    // Tab reaches the picker, but a click chooses an option without taking the keyboard from where
    // it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    frames_ = new QTimer(this);
    frames_->setInterval(OrvaneMotion::frameMilliseconds);
    QObject::connect(frames_, &QTimer::timeout, this, [this] { stepMarker(); });
    installAccessible<DetentPicker, DetentPickerAccessible>();
}

// The path for the user's own choices. An index outside the titles, or the one already chosen,
// does nothing: no tick and no callback.
void DetentPicker::select(int index) {
    if (index < 0 || index >= static_cast<int>(titles_.size()) || index == selected_) return;
    const int previous = std::exchange(selected_, index);
    placeMarker(true);
    announce(previous);
    feel_.tick();
    // Called last, when the picker already holds the new index, so a callback that hands the same
    // index to setSelected returns at once and does not loop.
    if (onChange_) onChange_(index);
}

// Unlike select, this does not check the range: an index that matches no title, such as -1, is
// stored and leaves no option marked.
void DetentPicker::setSelected(int index) {
    if (index == selected_) return;
    const int previous = std::exchange(selected_, index);
    placeMarker(false);
    announce(previous);
}

void DetentPicker::announce(int previous) {
    if (!QAccessible::isActive()) return;
    QAccessible::State changed;
    // These flags name which states changed, not their new values; the same event therefore serves
    // the option that lost the choice and the one that gained it.
    changed.checked = true;
    changed.selected = true;
    for (const int option : {previous, selected_}) {
        // A move from -1 to 2 announces option 2 alone, since there was no earlier option to
        // uncheck.
        if (option < 0 || option >= static_cast<int>(titles_.size())) continue;
        QAccessibleStateChangeEvent event(this, changed);
        event.setChild(option);
        QAccessible::updateAccessibility(&event);
    }
    // The picker keeps the keyboard while the choice moves inside it, so no focusInEvent comes to
    // report the newly chosen option.
    announceFocus();
}

void DetentPicker::announceFocus() {
    // The keyboard is on the picker; a screen reader follows it to the chosen option.
    if (!QAccessible::isActive() || !hasFocus() || selected_ < 0 || selected_ >= static_cast<int>(titles_.size())) {
        return;
    }
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(selected_);
    QAccessible::updateAccessibility(&event);
}

void DetentPicker::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    announceFocus();
}

QRectF DetentPicker::optionRect(int index) const {
    const auto laid = segments();
    if (index < 0 || index >= static_cast<int>(laid.size())) return {};
    const auto& [left, width] = laid[static_cast<std::size_t>(index)];
    return {left, kInset, width, height() - 2 * kInset};
}

QFont DetentPicker::titleFont(bool chosen) const {
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(chosen ? QFont::DemiBold : QFont::Normal);
    return font;
}

std::vector<std::pair<double, double>> DetentPicker::segments() const {
    // Measured in the chosen weight, so a segment keeps its width whichever option is chosen.
    const QFontMetricsF metrics(titleFont(true));
    std::vector<std::pair<double, double>> laid;
    double x = kInset;
    for (const auto& title : titles_) {
        // Titles measuring 30.2 and 41 get widths 31 + 20 = 51 and 41 + 20 = 61, at lefts 2 and 2
        // + 51 + 1 = 54.
        const double width = std::ceil(metrics.horizontalAdvance(QString::fromStdString(title))) + 2 * kLabelPadding;
        laid.emplace_back(x, width);
        x += width + kSpacing;
    }
    return laid;
}

QSize DetentPicker::sizeHint() const {
    const auto laid = segments();
    // The last segment's right edge plus the closing inset: 54 + 61 + 2 = 117 for the two titles
    // above. With no titles just the two insets remain, 4.
    const double width = laid.empty() ? 2 * kInset : laid.back().first + laid.back().second + kInset;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(kHeight)};
}

void DetentPicker::placeMarker(bool animated) {
    const auto laid = segments();
    // Stays empty when the index matches no segment, which tells the marker that there is nowhere
    // to be.
    std::optional<double> left;
    double width = 0;
    if (selected_ >= 0 && selected_ < static_cast<int>(laid.size())) {
        left = laid[static_cast<std::size_t>(selected_)].first;
        width = laid[static_cast<std::size_t>(selected_)].second;
    }
    const KitEnvironment* environment = KitEnvironment::of(*this);
    const bool reduceMotion = environment && environment->reducesMotion();
    // Jumps straight there when there is no clock, since stepMarker could never advance a slide
    // without one.
    marker_.moveTo(left, width, !animated || reduceMotion || !clock());
    stepMarker();
}

std::shared_ptr<const Clock> DetentPicker::clock() const {
    // The picker's own clock wins over that of the surrounding environment; the result is null
    // when neither exists.
    if (feel_.clock) return feel_.clock;
    const KitEnvironment* environment = KitEnvironment::of(*this);
    return environment ? environment->detent.clock : nullptr;
}

void DetentPicker::stepMarker() {
    const auto clock = this->clock();
    const bool moving = clock && marker_.advance(clock->now());
    // Starting a running QTimer restarts its interval, so it is started only when idle. It stops
    // once the marker rests, and no frames are spent on a still picker.
    if (moving && !frames_->isActive()) frames_->start();
    if (!moving) frames_->stop();
    // Also needed on the step that ends the slide, or the marker's final position would not be
    // painted.
    update();
}

std::optional<QRectF> DetentPicker::markerRect() const {
    if (!marker_.isShown()) return std::nullopt;
    // The marker's top and height hold a horizontal position and width here, because placeMarker
    // hands it the segment's left and width.
    return QRectF(marker_.top(), kInset, marker_.height(), height() - 2 * kInset);
}

void DetentPicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The first layout places the marker where it belongs, with no slide.
    if (!marker_.isShown()) placeMarker(false);
}

void DetentPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto marker = markerRect();
    // At rest the picker is kept as a picture; while the marker slides each frame draws it anew.
    std::size_t key = qHashMulti(0, selected_, hasFocus(), isEnabled(), titles_.size(), font().key());
    // The marker's place is part of the key, so a picture from one point of the slide is not taken
    // for another.
    if (marker) key = qHashMulti(key, marker->x(), marker->y(), marker->width(), marker->height());
    for (const std::string& title : titles_) key = qHashMulti(key, QByteArrayView(title.data(), title.size()));
    picture_.paint(painter, *this, key, [&](QPainter& drawn) { draw(drawn, marker); });
}

void DetentPicker::draw(QPainter& painter, const std::optional<QRectF>& marker) const {
    const bool dark = OrvaneAccent::isDark(palette());
    QPainterPath track;
    KitCapsule::prepare(painter, *this);
    // Pulled in by half of the 0.5 outline, which keeps the whole stroke inside the widget.
    track.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), kTrackRadius, kTrackRadius);
    painter.fillPath(track, KitCapsule::neutral(dark, 0.075, 0.05));
    painter.strokePath(track, QPen(KitCapsule::neutral(dark, 0.09, 0.08), 0.5));

    if (marker) {
        QPainterPath thumb;
        thumb.addRoundedRect(*marker, kMarkerRadius, kMarkerRadius);
        // A soft shadow under the marker, then its fill and edge.
        painter.fillPath(thumb.translated(0, 0.75), QColor(0, 0, 0, dark ? 64 : 20));
        painter.fillPath(thumb, dark ? KitCapsule::neutral(true, 0.15, 0) : palette().color(QPalette::Base));
        painter.strokePath(thumb, QPen(KitCapsule::neutral(dark, 0.14, 0.06), 0.5));
    }
    // Drawn after the marker, so the focus ring is not covered by it, and before the titles.
    if (hasFocus()) painter.strokePath(track, QPen(OrvaneAccent::color(dark), 1.5));

    const auto laid = segments();
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        const bool chosen = static_cast<int>(i) == selected_;
        QColor ink = palette().color(QPalette::WindowText);
        if (!chosen) ink.setAlphaF(0.6F);
        painter.setPen(ink);
        painter.setFont(titleFont(chosen));
        painter.drawText(QRectF(laid[i].first, 0, laid[i].second, height()), Qt::AlignCenter,
                         QString::fromStdString(titles_[i]));
    }
}

void DetentPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || titles_.empty()) return QWidget::mousePressEvent(event);
    const auto laid = segments();
    const double x = event->position().x();
    // Stops at the first segment whose end lies beyond the pointer. With lefts 2 and 54, x = 53.5
    // picks option 0 and x = 54 picks option 1; the left inset counts as the first option, and
    // anything past the end as the last.
    for (std::size_t i = 0; i < laid.size(); ++i) {
        // The gap between two segments belongs to the one on its left.
        if (x < laid[i].first + laid[i].second + kSpacing || i + 1 == laid.size()) {
            select(static_cast<int>(i));
            return;
        }
    }
}

void DetentPicker::keyPressEvent(QKeyEvent* event) {
    // The arrows stop at the ends instead of wrapping, since select refuses -1 and the title
    // count. With nothing chosen (-1), Right picks the first option.
    if (event->key() == Qt::Key_Left) return select(selected_ - 1);
    if (event->key() == Qt::Key_Right) return select(selected_ + 1);
    QWidget::keyPressEvent(event);
}

} // namespace orvane
