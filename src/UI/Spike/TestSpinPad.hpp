#pragma once

#include "Base/Support/Clock.hpp"
#include "Core/App/AppState.hpp"
#include "UI/Spike/Model/SpinPadInput.hpp"
#include "UI/Spike/RotaryDialPainter.hpp"

#include <QWidget>

#include <memory>
#include <vector>

namespace orvane {

// The test-spin pad: a dial that draws the spin telemetry of the state, under a surface that feeds the spin
// coordinator's playground. A finger circling on the touchpad (its contacts read while the pointer is over the
// pad), a mouse drag or the wheel turn it; the arrow keys turn it one detent while it has the keyboard. Main
// thread only.
class TestSpinPad final : public QWidget {
public:
    static constexpr int padWidth = 310;
    static constexpr int padHeight = 290;
    static constexpr int dialSide = 236;

    TestSpinPad(AppState& state, std::shared_ptr<const Clock> clock, QWidget* parent = nullptr);
    ~TestSpinPad() override;

    QSize sizeHint() const override { return {padWidth, padHeight}; }
    const SpinPadInput& input() const { return input_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void followContacts(bool follow);
    void contactFrame(const TouchFrame& frame);
    Point padLocation(const QPointF& position) const;
    double now() const { return clock_->now(); }

    AppState& state_;
    std::shared_ptr<const Clock> clock_;
    SpinPadInput input_;
    RotaryDialPainter painter_;
    bool followsContacts_ = false;
    std::vector<Connection> observers_;
};

} // namespace orvane
