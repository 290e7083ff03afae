#pragma once

#include "Base/Support/Clock.hpp"
#include "UI/Settings/Model/EdgeSlidersPaneModel.hpp"
#include "UI/Settings/Model/SpringFade.hpp"

#include <QWidget>

#include <functional>
#include <memory>

class QTimer;

namespace orvane {

// The label beside one rim of the Edge Sliders drawing: the rim's assignment in a cyan capsule while it is live,
// "Off" in a muted one otherwise. A change cross-fades the text and the capsule on the smooth spring (at once
// under Reduce Motion). It sits at one side of a frame 108 points wide.
class EdgeBadge final : public QWidget {
public:
    static constexpr int frameWidth = 108;

    EdgeBadge(Qt::Alignment alignment, std::shared_ptr<const Clock> clock, std::function<bool()> reduceMotion,
              QWidget* parent = nullptr);

    void setBadge(const EdgeSlidersPaneModel::Badge& badge);
    const EdgeSlidersPaneModel::Badge& badge() const { return badge_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void step();
    QFont textFont() const;
    void paintBadge(QPainter& painter, const EdgeSlidersPaneModel::Badge& badge, double opacity) const;

    Qt::Alignment alignment_;
    std::shared_ptr<const Clock> clock_;
    std::function<bool()> reduceMotion_;
    EdgeSlidersPaneModel::Badge badge_;
    EdgeSlidersPaneModel::Badge previous_;
    // 0 shows the previous badge, 1 the current one.
    SpringFade change_;
    QTimer* frames_ = nullptr;
};

} // namespace orvane
