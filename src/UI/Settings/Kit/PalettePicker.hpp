#pragma once

#include "Core/Ring/RingPalette.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"

#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QTimer;

namespace orvane {

class PaletteSwatch;

// The Appearance pane's row of palette swatches: a round swatch per palette, the chosen one ringed and a little
// larger. Choosing one moves the ring on the detent spring (at once under Reduce Motion) and plays one detent.
class PalettePicker final : public QWidget {
public:
    PalettePicker(RingPalette selected, std::function<void(RingPalette)> onChange, KitDetent detent,
                  std::function<bool()> reduceMotion, QWidget* parent = nullptr);

    // The stored palette; a change from elsewhere moves the ring without a detent.
    void setSelected(RingPalette palette);
    RingPalette selected() const { return selected_; }
    // The swatches, in palette order.
    std::vector<QAbstractButton*> swatches() const;

private:
    void choose(RingPalette palette);
    void moveRing(bool animated);
    void step();
    bool reducesMotion() const { return reduceMotion_ && reduceMotion_(); }

    RingPalette selected_;
    std::function<void(RingPalette)> onChange_;
    KitDetent detent_;
    std::function<bool()> reduceMotion_;
    std::vector<PaletteSwatch*> swatches_;
    QTimer* frames_ = nullptr;
};

} // namespace orvane
