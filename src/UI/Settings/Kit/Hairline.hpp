#pragma once

#include <QWidget>

namespace orvane {

// A line one device pixel thick between two areas of a window, white at 9 % in the dark scheme and black at 8 % in the light
// one; decoration only, so assistive technology skips it.
class Hairline final : public QWidget {
public:
    explicit Hairline(Qt::Orientation orientation, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
};

} // namespace orvane
