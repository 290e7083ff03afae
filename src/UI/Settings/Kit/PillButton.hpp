#pragma once

#include "Core/Support/Clock.hpp"
#include "UI/Settings/Model/PressFeedback.hpp"

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QTimer;

namespace orvane {

// The capsule button of the settings kit: a title with an optional symbol, plain or prominent (filled with its
// tint, the accent colour by default), in a regular or a large size. Eases to its hover fill under the pointer,
// shrinks and dims a little while pressed (it only dims under Reduce Motion) and fades when disabled.
class PillButton final : public QAbstractButton {
public:
    struct Options {
        std::optional<std::string> symbol; // a symbol name, drawn through the one symbol table
        bool prominent = false;
        std::optional<QColor> tint;
        bool large = false;
    };

    PillButton(const std::string& title, Options options, std::function<void()> action, QWidget* parent = nullptr);

    // The time its feedback moves on (the steady clock unless set) and whether motion is reduced.
    void setMotion(std::shared_ptr<const Clock> clock, std::function<bool()> reduceMotion);
    const PressFeedback& feedback() const { return feedback_; }

    bool isProminent() const { return options_.prominent; }
    void setProminent(bool prominent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont titleFont() const;
    double height() const { return options_.large ? 32 : 24; }

    void feedbackChanged();

    Options options_;
    std::shared_ptr<const Clock> clock_;
    std::function<bool()> reduceMotion_;
    PressFeedback feedback_;
    QTimer* frames_ = nullptr;
};

} // namespace orvane
