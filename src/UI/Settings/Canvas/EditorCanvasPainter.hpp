#pragma once

#include "UI/Settings/Model/EditorCanvasModel.hpp"
#include "UI/Settings/Model/EditorCanvasMotion.hpp"

#include <QImage>
#include <QPainter>

#include <optional>

namespace orvane {

// Draws the Ring editor's canvas as its model and motion say, centred on the painter's origin in canvas points,
// always in the dark scheme. The glass of the annulus and the hub's well never change, so they are drawn once per
// pixel scale and copied after that.
class EditorCanvasPainter {
public:
    // What is drawn with the keyboard's focus ring: a plate (0–7), the hub (8) or an orb (9 on).
    static constexpr int hubItem = 8;
    static constexpr int firstOrbItem = 9;

    void paint(QPainter& painter, const EditorCanvasModel& model, const EditorCanvasMotion& motion, const Rgb& accent,
               double pixelScale, std::optional<int> focusedItem = std::nullopt);

private:
    QImage glass_;
    double glassScale_ = 0;
};

} // namespace orvane
