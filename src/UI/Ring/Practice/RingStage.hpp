#pragma once

#include "Base/Support/Signal.hpp"
#include "Core/Store/RingAppearance.hpp"
#include "UI/Ring/Practice/RingPracticeInputView.hpp"
#include "UI/Ring/Practice/RingStageBackdrop.hpp"
#include "UI/Ring/RingPresentation.hpp"
#include "UI/Ring/RingViewCache.hpp"

#include <QImage>
#include <QPainterPath>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

namespace orvane {

// A rounded stage that shows a presentation's Ring over a backdrop, the Ring's canvas scaled and centred on it, and
// (when it listens) takes the pointer, the wheel and the keys for the Ring. The Ring's glass frosts the backdrop it
// sits on. The stage is the canvas at the scale unless it is given a size of its own.
class RingStage final : public QWidget {
public:
    static constexpr double defaultCornerRadius = 16;

    // Lets go of the pictures stages keep for the next stage (backdrops, blurs, shadows); drawn again when asked for.
    static void forgetKeptPictures();

    RingStage(RingPresentation& model, RingAppearance appearance, RingStageBackdrop backdrop, bool listens,
              QWidget* parent = nullptr);

    // The stage is `scale` of the Ring's canvas on each side.
    void setScale(double scale);
    double scale() const { return scale_; }
    // A size of the stage's own, whatever the scale; none goes back to the canvas at the scale.
    void setStageSize(std::optional<QSize> size);
    void setAppearance(const RingAppearance& appearance);
    void setBackdrop(RingStageBackdrop backdrop);
    RingStageBackdrop backdrop() const { return backdrop_; }
    // Whether the pointer, the wheel and the keys reach the Ring.
    void setListens(bool listens);
    void setCornerRadius(double radius);
    // The desktop's Reduce Transparency: the glass is drawn solid.
    void setReduceTransparency(bool reduce);
    RingPracticeInputView& input() { return *input_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QImage& backdropImage(QSize pixels) const;
    // The blurred backdrop behind the Ring's canvas, which lies at `canvas` (pixels) on the stage.
    const QImage& frostImage(QSize pixels, QRect canvas) const;
    // The backdrop inside the stage's rounded edge and that edge's line, at some pixels per point: the same every
    // frame, so drawn once rather than clipped and stroked every frame. A set for each of the last two scales the
    // stage was painted at (its screen's and a picture's, say).
    struct Pictures {
        QImage ground;
        QImage edge;
        QSize backdrop; // the backdrop's pixels the ground was drawn from
    };
    const Pictures& pictures(double pixelScale, QSize backdropPixels);
    // The stage's rounded outline.
    QPainterPath edge() const;
    void applySize();

    RingPresentation& model_;
    RingAppearance appearance_;
    RingStageBackdrop backdrop_;
    double scale_ = 1;
    std::optional<QSize> stageSize_;
    double cornerRadius_ = defaultCornerRadius;
    bool reduceTransparency_ = false;
    RingPracticeInputView* input_;
    std::vector<Connection> observers_;
    mutable QImage backdropCache_;
    mutable QImage blurCache_;
    mutable QImage frostCache_;
    mutable QRect frostCanvas_;
    std::array<Pictures, 2> pictures_;
    std::size_t nextPictures_ = 0;
    RingViewCache ringCache_;
};

} // namespace orvane
