#pragma once

#include "UI/Onboarding/Model/WelcomeFlow.hpp"
#include "UI/Onboarding/Model/WelcomeProgressMotion.hpp"
#include "UI/Onboarding/WelcomePageContext.hpp"

#include <QWidget>

namespace orvane {

// The row of progress pills above the welcome flow's page: one capsule per step, the current one wide with the
// accent marker on it, earlier ones in the accent and clickable to go back. The pills take no keyboard focus and
// the row reads as one element, "Step n of 7".
class WelcomeProgressRow final : public QWidget {
public:
    WelcomeProgressRow(WelcomeFlow& flow, const WelcomePageContext& context, QWidget* parent = nullptr);

    // The flow's step changed: the pills move to it.
    void follow();
    const WelcomeProgressMotion& motion() const { return motion_; }
    // Where the pill of `step` is, in the row's coordinates.
    QRectF pillRect(WelcomeStep step) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double rowLeft() const;
    std::optional<WelcomeStep> enabledPillAt(QPointF point) const;

    WelcomeFlow& flow_;
    const WelcomePageContext& context_;
    WelcomeProgressMotion motion_;
    // The pill a press began on: a pill goes to its step when the press is let go on it.
    std::optional<WelcomeStep> pressed_;
    Connection frames_;
};

} // namespace orvane
