#pragma once

#include <QAbstractButton>

namespace orvane {

// The kit's small on/off switch: a capsule in the accent colour while on, grey while off, with a white knob at the
// side it is switched to. Space switches it while it has the keyboard; the focus ring is the accent's outline.
class KitSwitch final : public QAbstractButton {
public:
    explicit KitSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvane
