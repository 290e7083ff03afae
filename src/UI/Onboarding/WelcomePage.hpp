#pragma once

#include "UI/Onboarding/WelcomePageContext.hpp"

#include <QWidget>

namespace orvane {

class WelcomeHero;

// The welcome flow's first page: the hero, the wordmark, what the program is, the three ways to turn the Ring, and
// what the next step is.
class WelcomePage final : public QWidget {
public:
    explicit WelcomePage(const WelcomePageContext& context, QWidget* parent = nullptr);

    WelcomeHero& hero() const { return *hero_; }

private:
    WelcomeHero* hero_ = nullptr;
};

} // namespace orvane
