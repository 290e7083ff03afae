#pragma once

#include "Core/Ring/Ring.hpp"
#include "UI/Settings/Model/EditorCanvasModel.hpp"
#include "UI/Settings/Model/EditorCanvasMotion.hpp"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace orvane {

// Draws the Ring editor's canvas as its model and motion say, centred on the painter's origin in canvas points,
// always in the dark scheme. The glass of the annulus and the hub's well never change, so they are drawn once per
// pixel scale and copied after that.
class EditorCanvasPainter {
public:
    // What is drawn with the keyboard's focus ring: a plate (0–7), the hub (8) or an orb (9 on).
    static constexpr int hubItem = 8;
    static constexpr int firstOrbItem = 9;

    // Everything but the glass when `withGlass` is false (its owner has it drawn already, see `paintGlass`).
    void paint(QPainter& painter, const EditorCanvasModel& model, const EditorCanvasMotion& motion, const Rgb& accent,
               double pixelScale, std::optional<int> focusedItem = std::nullopt, bool withGlass = true);
    // What tells one look of a plate from another, the plate's scale as drawn (in steps of 0.02) included; the
    // hub's the same.
    static double drawnScale(double scale);
    static std::string plateKey(const EditorCanvasModel::Plate& plate, bool editable, double scale);
    static std::string hubKey(const EditorCanvasModel::Hub& hub, const Rgb& accent);
    // The picture under the pointer while a plate is dragged: its symbol and title on a capsule, clear around it.
    // `seeThrough` when a compositor shows the capsule's glass over what lies beneath; else it is opaque with a hard
    // edge.
    static QPixmap dragChip(const RingSlice& slice, double pixelRatio, bool seeThrough);
    // The annulus's glass, the rims, the dividers and the hub's well.
    void paintGlass(QPainter& painter, double pixelScale);

private:
    // A picture of points `area` around the origin at `pixelScale`, drawn once per key and kept.
    const QImage& picture(const std::string& key, const QRectF& area, double pixelScale,
                          const std::function<void(QPainter&)>& draw);

    QImage glass_;
    double glassScale_ = 0;
    std::map<std::string, QImage> pictures_;
};

} // namespace orvane
