#pragma once

#include <QImage>
#include <QSize>

namespace orvane {

// The calm picture behind a Ring on a stage: teal, or warm.
struct RingStageBackdrop {
    bool warm = false;

    // The picture filling `pixels`, cropped to it when the proportions differ.
    QImage image(QSize pixels) const;
    // Lets go of the pictures kept for the next stage; they are drawn again when asked for.
    static void forgetKeptPictures();

    friend bool operator==(const RingStageBackdrop&, const RingStageBackdrop&) = default;
};

} // namespace orvane
