#pragma once

#include <QImage>
#include <QSizeF>

#include <string_view>

namespace orvane {

// The program's own artwork by name: "Wubbet", "WordmarkInk", "WordmarkTick", "MenuBarIcon", "RingBackdropWarm"
// and "RingBackdropTeal". Main thread only.
class BrandArtwork {
public:
    // The picture drawn into `pixels`, its aspect ratio kept and centred; transparent around it. A name the
    // program lacks gives a transparent image.
    static QImage render(std::string_view name, QSize pixels);
    // The artwork's own size, for its aspect ratio; empty for an unknown name.
    static QSizeF naturalSize(std::string_view name);
    // Lets go of the parsed artwork kept since it was last drawn; the next picture parses its file again.
    static void forget();
};

} // namespace orvane
