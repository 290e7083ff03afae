#pragma once

#include "UI/Settings/Kit/PressDownButton.hpp"

#include <string>

namespace orvane {

// One symbol of the symbol picker: its glyph on a faint rounded tile, tinted with the accent when it is the slice's
// symbol. Its name is its tooltip and its accessible name; the slice's symbol reads as checked.
class SymbolPickerCell final : public PressDownButton {
public:
    SymbolPickerCell(std::string symbol, bool selected, QWidget* parent = nullptr);

    const std::string& symbol() const { return symbol_; }
    bool isSelected() const { return isChecked(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A click picks; it never unchecks the slice's symbol.
    void nextCheckState() override {}

private:
    std::string symbol_;
    QString glyph_;
};

} // namespace orvane
