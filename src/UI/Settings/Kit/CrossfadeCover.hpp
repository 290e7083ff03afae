#pragma once

#include "Base/Support/Clock.hpp"
#include "UI/Settings/Model/PaneCrossfade.hpp"

#include <QImage>
#include <QWidget>

#include <memory>

class QTimer;

namespace orvane {

// The view that just gave way (a workspace's pane, an inspector), as a picture laid over the new one at the
// crossfade's opacity: drawn over an opaque view, the two blend exactly as a crossfade of both. It fades on the
// window's clock and deletes itself once the fade is over. It takes no input.
class CrossfadeCover final : public QWidget {
public:
    // Covers `where` in `parent` with a picture of `old` and starts fading it; nothing is made under Reduce Motion,
    // without a clock or while `parent` is not on screen (the new view is then simply there).
    static CrossfadeCover* over(QWidget& old, QWidget& parent, const QRect& where,
                                std::shared_ptr<const Clock> clock, bool reduceMotion);
    // Starts following `view`'s frames, so that its picture can later be taken from what its window already shows
    // instead of drawing it again; a view not followed is followed from its first crossfade on.
    static void follow(QWidget& view);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CrossfadeCover(QImage picture, std::shared_ptr<const Clock> clock, QWidget& parent);
    void step();

    QImage picture_;
    std::shared_ptr<const Clock> clock_;
    PaneCrossfade fade_;
    QTimer* frames_ = nullptr;
};

} // namespace orvane
