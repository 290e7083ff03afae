#pragma once

#include <QWidget>

namespace orvane {

// A line one device pixel thick between two areas of a window, white in the dark scheme and black in the light one,
// by default at 9 % and 8 %; decoration only, so assistive technology skips it.
class Hairline final : public QWidget {
public:
    // How strong the line is in each scheme.
    struct Opacity {
        double dark = 0.09;
        double light = 0.08;
    };
    // The fainter line between the rows inside a card.
    static constexpr Opacity betweenRows{0.07, 0.065};

    explicit Hairline(Qt::Orientation orientation, QWidget* parent = nullptr) : Hairline(orientation, {}, parent) {}
    Hairline(Qt::Orientation orientation, Opacity opacity, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation orientation_;
    Opacity opacity_;
};

} // namespace orvane
