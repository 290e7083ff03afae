#pragma once

#include "Core/Models/CornerThumbZone.hpp"
#include "Core/Support/Clock.hpp"
#include "UI/Settings/Model/SpringFade.hpp"

#include <QWidget>

#include <QImage>

#include <vector>
#include <memory>
#include <optional>
#include <string>

class QPainterPath;
class QTimer;

namespace orvane {

// A small drawing of the trackpad seen from above: the corners where a resting thumb arms Corner Thumb spins, the
// rims where Edge Sliders start, and the safe area for typing and scrolling between them. Purely a picture; its
// corners and rims fade in and out on the smooth spring of the given clock, whatever Reduce Motion says (at once
// without a clock). Its caller gives it its size.
class TrackpadGuardDiagram final : public QWidget {
public:
    TrackpadGuardDiagram(std::optional<CornerThumbZone> zone, bool edges, std::shared_ptr<const Clock> clock,
                         QWidget* parent = nullptr);

    void setZone(std::optional<CornerThumbZone> zone);
    void setEdges(bool edges);
    std::optional<CornerThumbZone> zone() const { return zone_; }
    bool edges() const { return edges_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fade(bool animated);
    const QImage& shadow(const QPainterPath& surface, bool dark);
    void step();

    std::optional<CornerThumbZone> zone_;
    bool edges_;
    std::shared_ptr<const Clock> clock_;
    SpringFade rims_;
    struct CornerFade;
    // Every corner a zone can shade, fading to its target.
    std::vector<CornerFade> corners_;
    QImage shadow_;
    bool shadowDark_ = false;
    QTimer* frames_ = nullptr;
};

} // namespace orvane
