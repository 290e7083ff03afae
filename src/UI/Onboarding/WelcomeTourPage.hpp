#pragma once

#include "UI/Onboarding/WelcomeStepFrame.hpp"

namespace orvane {

// The welcome flow's last page, "Make the Ring yours": four tiles on what the Ring editor lets the user do.
class WelcomeTourPage final : public QWidget {
public:
    explicit WelcomeTourPage(QWidget* parent = nullptr);
};

} // namespace orvane
