#pragma once

#include "UI/Onboarding/Model/WelcomePageTransition.hpp"

#include <QGraphicsEffect>

#include <functional>

namespace orvane {

// Draws a widget (with everything in it) as a motion has it now: faded, scaled about its centre and shifted
// sideways. The widget stays live underneath; ask for `changed()` on every frame of the motion.
class WelcomeLookEffect final : public QGraphicsEffect {
public:
    explicit WelcomeLookEffect(std::function<WelcomePageTransition::Look()> look) : look_(std::move(look)) {}

    void changed() { update(); }

protected:
    void draw(QPainter* painter) override;

private:
    std::function<WelcomePageTransition::Look()> look_;
};

} // namespace orvane
