#pragma once

#include "Core/Ring/RingPalette.hpp"
#include "UI/Settings/Kit/PressDownButton.hpp"

#include <functional>
#include <optional>
#include <string>

namespace orvane {

// The slice editor's symbol button: the slice's symbol (a question mark for a name the symbol table lacks) and a
// small chevron on a faint rounded face. It opens the symbol picker.
class SliceSymbolButton final : public PressDownButton {
public:
    SliceSymbolButton(std::function<void()> action, QWidget* parent = nullptr);
    void setSymbol(const std::string& symbol);
    const std::string& shownSymbol() const { return shown_; }
    QSize sizeHint() const override { return {42, 22}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string shown_;
};

// One accent tint swatch: a small disc of the tint (the Ring Palette's colours round the disc for none), ringed in
// its colour while it is the slice's tint.
class SliceTintSwatch final : public PressDownButton {
public:
    SliceTintSwatch(std::optional<RingPalette> tint, std::function<void()> action, QWidget* parent = nullptr);
    std::optional<RingPalette> tint() const { return tint_; }
    // Whether the slice has this tint; shown by the ring and to assistive technology as the checked state.
    void setSelected(bool selected);
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<RingPalette> tint_;
};

// The swatch's name: "Ring Palette" for none, else the palette's title.
std::string tintName(std::optional<RingPalette> tint);

} // namespace orvane
