#pragma once

#include <QImage>
#include <QRect>

class QPainter;

namespace orvane {

// The soft shadow a stage casts on what holds it: its rounded shape in black at 10 %, blurred by 8 points and laid
// 3 points below it. The blurred picture is kept while the stage's size and corners stay.
class RingStageShadow {
public:
    static constexpr double radius = 8;
    static constexpr double offset = 3;
    // The room the shadow needs around the stage on every side.
    static int margin() { return static_cast<int>(2 * radius); }

    // Draws the shadow of a stage at `stage` (in the painter's coordinates) with corners of `cornerRadius`.
    void paint(QPainter& painter, QRect stage, double cornerRadius);
    // Lets go of the shadows kept for the next stage; they are blurred again when asked for.
    static void forgetKeptPictures();

private:
    QImage image_;
    double cornerRadius_ = 0;
};

} // namespace orvane
