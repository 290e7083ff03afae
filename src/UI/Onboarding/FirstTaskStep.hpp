#pragma once

#include "Core/Ring/RingSpring.hpp"
#include "UI/Onboarding/Model/FirstTaskGoals.hpp"
#include "UI/Onboarding/WelcomePageContext.hpp"

#include <QWidget>

#include <array>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace orvane {

class FirstTaskGoalRow;

// The welcome flow's live try, "Try it live on your computer": with the Ring the program runs at the pointer, the
// user fires Dark Mode once and sets Volume once, and each goal checks itself off with a detent as the live Ring
// reports it. Below the goals a card says why live Rings cannot work yet (no Accessibility, or the program paused,
// with its switch). The page changes nothing itself; every visit starts with both goals open.
class FirstTaskStep final : public QWidget {
public:
    explicit FirstTaskStep(const WelcomePageContext& context, QWidget* parent = nullptr);
    ~FirstTaskStep() override;

    const FirstTaskGoals& goals() const { return goals_; }
    FirstTaskGoalRow& row(FirstTaskGoals::Goal goal) const;
    // The status card shown, or none.
    FirstTaskGoals::StatusCard statusCard() const { return shownCard_; }
    QWidget* statusCardView() const { return statusCard_; }

private:
    void refresh();
    void received(const std::optional<RingOutput>& output);

    const WelcomePageContext& context_;
    FirstTaskGoals goals_;
    std::array<FirstTaskGoalRow*, 2> rows_{};
    QVBoxLayout* statusArea_ = nullptr;
    QWidget* statusCard_ = nullptr;
    FirstTaskGoals::StatusCard shownCard_ = FirstTaskGoals::StatusCard::none;
    bool hasStatusCard_ = false;
    std::vector<Connection> connections_;
};

// One goal of the live try: a check mark (an open circle until it is met), the line naming what to do and its
// detail, read as one element whose value says whether it is done. A goal met bounces its mark once.
class FirstTaskGoalRow final : public QWidget {
public:
    FirstTaskGoalRow(const WelcomePageContext& context, bool divider, QWidget* parent = nullptr);
    ~FirstTaskGoalRow() override;

    void setTexts(const std::string& title, const std::string& detail);
    // Marks the goal met; `bounce` plays the mark's bounce.
    void setMet(bool met, bool bounce);
    bool isMet() const { return met_; }
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const WelcomePageContext& context_;
    QLabel* title_ = nullptr;
    QLabel* detail_ = nullptr;
    bool met_ = false;
    // The mark's scale while it bounces.
    RingSpring bounce_;
    std::optional<double> lastStep_;
    Connection frames_;
};

} // namespace orvane
