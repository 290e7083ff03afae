#pragma once

#include "Core/Models/CornerThumbZone.hpp"
#include "Core/Ring/RingSpring.hpp"

#include <QWidget>

#include <map>
#include <optional>
#include <string>

class QTimer;

namespace orvane {

// A trackpad seen from above, showing where the trackpad gestures listen: the shaded corner(s) where a resting
// thumb arms Corner Thumb and the cyan rims where Edge Sliders start; the rest is the safe area for typing and
// scrolling. A picture only: it takes no input. Corners and rims fade in and out on the smooth spring, on the
// window's clock (at once without one).
class TrackpadGuardDiagram final : public QWidget {
public:
    TrackpadGuardDiagram(std::optional<CornerThumbZone> zone, bool edges, QWidget* parent = nullptr);

    void show(std::optional<CornerThumbZone> zone, bool edges);
    std::optional<CornerThumbZone> zone() const { return zone_; }
    bool edges() const { return edges_; }
    // How much of a corner ("tl", "bl", "tr", "br") or of the rims ("rims") shows now, 0 to 1.
    double presence(const std::string& part) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeTo(bool animated);
    void step();

    std::optional<CornerThumbZone> zone_;
    bool edges_;
    std::map<std::string, RingSpring> parts_;
    std::optional<double> lastStep_;
    QTimer* frames_ = nullptr;
};

} // namespace orvane
