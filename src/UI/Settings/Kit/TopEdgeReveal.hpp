#pragma once

#include "Base/Support/Clock.hpp"
#include "UI/Settings/Model/SpringFade.hpp"

#include <QWidget>

#include <functional>
#include <memory>

class QGraphicsOpacityEffect;
class QTimer;

namespace orvane {

// Holds one view (a banner, a row) that comes and goes with a fade while it moves in from, and back out to, the top
// edge of its place, on the kit's smooth spring, stepped by the window's clock. The room it takes grows and shrinks
// with it, so what lies below moves along. Without animation (Reduce Motion, no clock) it is simply there or gone.
class TopEdgeReveal final : public QWidget {
public:
    TopEdgeReveal(QWidget* content, std::shared_ptr<const Clock> clock, bool animated, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // Moves out of sight, then calls `gone` (at once when not animated); the owner removes it there.
    void dismiss(bool animated, std::function<void()> gone);
    // For a view that comes and goes again and again: moves in, or out and then hides (so nothing in it takes the
    // keyboard), on `clock` when it is animated.
    void setShown(bool shown, bool animated, std::shared_ptr<const Clock> clock);
    // In, or on its way in.
    bool isComing() const { return !isHidden() && !gone_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int contentHeight(int width) const;
    void start(double target, bool animated);
    void step();
    // The content where the spring has it: moved up by the part not shown yet, and as opaque as the part shown.
    void place();

    QWidget* content_;
    std::shared_ptr<const Clock> clock_;
    SpringFade shown_;
    QGraphicsOpacityEffect* opacity_ = nullptr;
    QTimer* frames_ = nullptr;
    std::function<void()> gone_;
};

} // namespace orvane
