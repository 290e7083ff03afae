#pragma once

#include "UI/Settings/Kit/PressDownButton.hpp"

#include <functional>
#include <string>

namespace orvane {

// A small symbol button of an inspector's toolbar: the symbol on a faint rounded square (or circle), red when it
// destroys something, with its help text as tooltip and its label for assistive technology.
class InspectorToolButton final : public PressDownButton {
public:
    struct Look {
        std::string symbol;
        std::string help;
        std::string label;
        bool destructive = false;
        bool round = false; // the back button: a 22-point circle, semibold, in the secondary ink
    };

    InspectorToolButton(Look look, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

} // namespace orvane
