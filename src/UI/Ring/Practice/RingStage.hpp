#pragma once

#include "Core/Store/RingAppearance.hpp"
#include "Core/Support/Signal.hpp"
#include "UI/Ring/Practice/RingPracticeInputView.hpp"
#include "UI/Ring/Practice/RingStageBackdrop.hpp"
#include "UI/Ring/RingPresentation.hpp"

#include <QImage>
#include <QWidget>

#include <vector>

namespace orvane {

// A square, rounded stage that shows a presentation's Ring over a backdrop, the whole canvas scaled to the stage,
// and (when it listens) takes the pointer, the wheel and the keys for the Ring. The Ring's glass frosts the
// backdrop it sits on.
class RingStage final : public QWidget {
public:
    static constexpr double defaultCornerRadius = 16;

    RingStage(RingPresentation& model, RingAppearance appearance, RingStageBackdrop backdrop, bool listens,
              QWidget* parent = nullptr);

    // The stage is `scale` of the Ring's canvas on each side.
    void setScale(double scale);
    double scale() const { return scale_; }
    void setBackdrop(RingStageBackdrop backdrop);
    void setAppearance(const RingAppearance& appearance);
    // Whether the pointer, the wheel and the keys reach the Ring.
    void setListens(bool listens);
    void setCornerRadius(double radius);
    // The desktop's Reduce Transparency: the glass is drawn solid.
    void setReduceTransparency(bool reduce);
    RingPracticeInputView& input() { return *input_; }

    // The soft shadow a stage of `size` casts (black at 0.1, blurred by `shadowRadius`), with a margin of twice
    // that radius on every side; drawn `shadowOffset` below the stage.
    static constexpr double shadowRadius = 8;
    static constexpr double shadowOffset = 3;
    static QImage shadow(QSize size, double cornerRadius = defaultCornerRadius);
    static int shadowMargin() { return static_cast<int>(2 * shadowRadius); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QImage& backdropImage(QSize pixels) const;
    const QImage& frostImage(QSize pixels) const;

    RingPresentation& model_;
    RingAppearance appearance_;
    RingStageBackdrop backdrop_;
    double scale_ = 1;
    double cornerRadius_ = defaultCornerRadius;
    bool reduceTransparency_ = false;
    RingPracticeInputView* input_;
    std::vector<Connection> observers_;
    mutable QImage backdropCache_;
    mutable QImage frostCache_;
};

} // namespace orvane
