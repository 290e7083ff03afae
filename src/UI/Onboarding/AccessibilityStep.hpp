#pragma once

#include "Core/Ring/RingSpring.hpp"
#include "UI/Onboarding/WelcomePageContext.hpp"

#include <QWidget>

class QVBoxLayout;

namespace orvane {

class WelcomeLookEffect;

// The welcome flow's Accessibility page: what the permission means on this desktop, as the Permissions pane says
// it, and its live state. Granted, it says the user is all set; missing, it says what is missing on this desktop and
// what to do about it, with "Check Again" to read the permission anew (never asking). It re-reads nothing by
// itself: the card follows the state's flag, which the program reads again whenever it comes to the front.
class AccessibilityStep final : public QWidget {
public:
    explicit AccessibilityStep(const WelcomePageContext& context, QWidget* parent = nullptr);
    ~AccessibilityStep() override;

    // The card shown now.
    QWidget* statusCard() const { return card_; }

    // How far the shown card has come in, 0 to 1.
    double entrance() const { return entrance_.value; }

    // "Check Again", which reads the permission anew without asking, when `permission` offers it; null otherwise.
    static QWidget* checkAgain(const WelcomePageContext& context, const PermissionCard& permission);

private:
    void showCard(bool animated);
    bool step(double now);

    const WelcomePageContext& context_;
    QVBoxLayout* cardArea_ = nullptr;
    QWidget* card_ = nullptr;
    WelcomeLookEffect* look_ = nullptr;
    RingSpring entrance_;
    std::optional<double> lastStep_;
    Connection trustChanges_;
    Connection frames_;
};

} // namespace orvane
