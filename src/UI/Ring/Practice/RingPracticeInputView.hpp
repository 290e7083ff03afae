#pragma once

#include "UI/Ring/Practice/RingPracticeInput.hpp"

#include <QWidget>

namespace orvane {

// A transparent widget laid over a practice Ring that hands the window's pointer, wheel and key events to
// RingPracticeInput. It takes keyboard focus when the pointer enters or presses, so the Ring's keys work.
class RingPracticeInputView final : public QWidget {
public:
    RingPracticeInputView(RingPresentation& model, QWidget* parent = nullptr);

    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Point ringPoint(QPointF position) const;
    bool isRingKey(const QKeyEvent& event) const;

    RingPresentation& model_;
    RingPracticeInput input_;
    double scale_ = 1;
};

} // namespace orvane
