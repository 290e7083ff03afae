#pragma once

#include "Base/Support/Clock.hpp"
#include "UI/Settings/Model/PressFeedback.hpp"

#include <QAbstractButton>

#include <functional>
#include <memory>

class QPainter;
class QTimer;

namespace orvane {

// The base of the kit's custom-drawn buttons: it takes the keyboard by Tab, acts on Space, Return and Enter like a
// click, and keeps the press and hover feedback on its window's clock with the window's motion rules (its
// KitEnvironment; the steady clock and full motion outside one). The subclass draws, through `applyPress` (shrunk
// and dimmed while pressed) with its hover fill `hover()` of the way there, and shows the focus ring.
class PressDownButton : public QAbstractButton {
public:
    explicit PressDownButton(QWidget* parent = nullptr);

    // The time the feedback moves on, and whether motion is reduced, in place of the window's.
    void setMotion(std::shared_ptr<const Clock> clock, std::function<bool()> reduceMotion);
    const PressFeedback& feedback() const { return feedback_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // Scales the painter about the button's centre and multiplies its opacity as the press has them now.
    void applyPress(QPainter& painter) const;
    // 0 for the plain fill, 1 for the hover fill; 0 while disabled.
    double hover() const;

private:
    void feedbackChanged();
    const Clock& clock() const;
    bool reducesMotion() const;

    std::shared_ptr<const Clock> clock_;
    std::function<bool()> reduceMotion_;
    PressFeedback feedback_;
    QTimer* frames_ = nullptr;
};

} // namespace orvane
