#pragma once

#include <QAbstractButton>

namespace orvane {

// The small on/off switch of the popover's header: a capsule in the accent colour while on, grey while off, with
// a white knob at the side it is switched to.
class PopoverSwitch final : public QAbstractButton {
public:
    explicit PopoverSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvane
