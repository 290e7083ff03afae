#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

namespace orvane {

// The product's logotype at a height: the letters in `ink` (the palette's text colour when absent) and the dial
// mark in its own colour, which ink never changes. Read by assistive technology as "Orvane".
class Wordmark final : public QWidget {
public:
    explicit Wordmark(double height, std::optional<QColor> ink = std::nullopt, QWidget* parent = nullptr);

    void setInk(std::optional<QColor> ink);
    static QImage image(double height, const QColor& ink, double pixelRatio);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double height_;
    std::optional<QColor> ink_;
};

} // namespace orvane
