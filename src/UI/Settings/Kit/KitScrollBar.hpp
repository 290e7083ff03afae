#pragma once

#include "UI/Settings/Kit/KeptPicture.hpp"

#include <QScrollBar>

namespace orvane {

// A scroll bar drawn by the style as any other, kept as a picture while it rests: a pane shown again, or redrawn
// around a still scroll bar, copies the picture instead of drawing the groove and the handle anew. Under the
// pointer or while dragged the bar is drawn directly.
class KitScrollBar final : public QScrollBar {
public:
    explicit KitScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeptPicture picture_;
};

} // namespace orvane
