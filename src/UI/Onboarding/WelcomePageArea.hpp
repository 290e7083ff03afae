#pragma once

#include "UI/Onboarding/Model/WelcomePageTransition.hpp"
#include "UI/Onboarding/WelcomePageContext.hpp"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace orvane {

class WelcomeLookEffect;

// Where the welcome flow's page shows, filling the space between the progress row and the footer and clipping
// what moves past its edges. Showing another page replaces the old one at once (it is deleted, so nothing it ran
// is left behind) and plays the swap: a picture of the old page fades out over the area while the live new page
// comes in.
class WelcomePageArea final : public QWidget {
public:
    explicit WelcomePageArea(const WelcomePageContext& context, QWidget* parent = nullptr);
    ~WelcomePageArea() override;

    // Shows `page` in place of the current one; `forward` tells the side it comes from. The first page just shows.
    void show(QWidget* page, bool forward);
    QWidget* page() const { return page_; }
    const WelcomePageTransition& transition() const { return transition_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool step(double now);
    void endSwap();

    const WelcomePageContext& context_;
    QPointer<QWidget> page_;
    QPixmap leaving_;
    WelcomeLookEffect* look_ = nullptr;
    WelcomePageTransition transition_;
    Connection frames_;
};

} // namespace orvane
