#pragma once

#include "UI/Onboarding/Model/WelcomeHeroModel.hpp"
#include "UI/Onboarding/WelcomePageContext.hpp"
#include "UI/Settings/Model/PressFeedback.hpp"

#include <QImage>
#include <QWidget>

class QAbstractButton;

namespace orvane {

// The welcome page's emblem: a dark glass ring carrying eight control symbols around the mascot, over a soft accent
// glow, with the accent arc at 12 o'clock. Only the mascot takes clicks: each turns the ring one detent with a
// haptic detent and a detent click. The still parts are drawn once per scheme and scale; a frame draws them as one
// picture, then the symbols and the mascot.
class WelcomeHero final : public QWidget {
public:
    explicit WelcomeHero(const WelcomePageContext& context, QWidget* parent = nullptr);
    ~WelcomeHero() override;

    const WelcomeHeroModel& model() const { return model_; }
    QAbstractButton& mascot() const { return *mascot_; }
    // Draws one frame into `painter` (the widget's own paint does this).
    void paintFrame(QPainter& painter);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Pictures {
        bool dark = false;
        double pixelRatio = 0;
        QImage still;
        std::array<QImage, 8> icons;
        std::array<QImage, 8> litIcons;
        QImage mascot;
    };
    const Pictures& pictures(double pixelRatio);
    void pressChanged(bool down);

    const WelcomePageContext& context_;
    WelcomeHeroModel model_;
    PressFeedback press_;
    QAbstractButton* mascot_ = nullptr;
    Pictures pictures_;
    Connection frames_;
};

} // namespace orvane
