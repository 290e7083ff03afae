#pragma once

#include <QWidget>

namespace orvane {

// The settings window's background: the window colour with a faint band of the accent fading down from the top.
// Whatever is laid out in it draws on top.
class OrvaneCanvas final : public QWidget {
public:
    explicit OrvaneCanvas(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvane
