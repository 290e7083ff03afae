#pragma once

#include "UI/Settings/Kit/PressDownButton.hpp"

#include <functional>
#include <string>

namespace orvane {

// A borderless button that is only a symbol in the secondary ink (close a banner, remove an app); its accessible
// name says what it does, since the symbol cannot.
class EditorSymbolButton final : public PressDownButton {
public:
    EditorSymbolButton(const std::string& symbol, const std::string& label, std::function<void()> action,
                       QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
};

} // namespace orvane
