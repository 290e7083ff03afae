#pragma once

#include <QImage>
#include <QWidget>

namespace orvane {

// The mascot, a little knob, in a square of `size` points, awake or asleep. Follows the widget's colour scheme.
// Decoration only: it takes no input.
class Wubbet final : public QWidget {
public:
    Wubbet(double size, bool asleep, QWidget* parent = nullptr);

    double mascotSize() const { return size_; }
    bool asleep() const { return asleep_; }
    void setAsleep(bool asleep);

    // The mascot with its shadow, `size` points square at `pixelRatio` pixels per point.
    static QImage image(double size, bool asleep, bool dark, double pixelRatio);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double size_;
    bool asleep_;
};

} // namespace orvane
