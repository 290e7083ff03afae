#pragma once

#include "Core/Shell/Popover/MenuBarPopoverModel.hpp"

#include <QSlider>
#include <QWidget>

#include <functional>
#include <string>

namespace orvane {

class PopoverLabel;

// One running tool in the popover: its symbol in the accent colour, its text, and its buttons (the room dimmer
// also has its slider over 0–90 percent). Texts change in place while the tool runs; a row whose buttons change is
// built anew.
class PopoverToolRowView final : public QWidget {
public:
    struct Handlers {
        // A button of the row was pressed, by its title.
        std::function<void(const std::string&)> button;
        // The dimmer's slider moved to this percentage.
        std::function<void(double)> slider;
    };

    // The slider moves in tenths of a percent.
    static constexpr int kSliderSteps = 10;

    PopoverToolRowView(const PopoverToolRow& row, double dimmerLevel, Handlers handlers, QWidget* parent = nullptr);

    // Whether this row can show `row` by changing its texts.
    bool fits(const PopoverToolRow& row) const;
    void present(const PopoverToolRow& row, double dimmerLevel);

    const PopoverToolRow& row() const { return row_; }
    QSlider* slider() const { return slider_; }

private:
    PopoverToolRow row_;
    PopoverLabel* symbol_ = nullptr;
    PopoverLabel* text_ = nullptr;
    PopoverLabel* detail_ = nullptr;
    QSlider* slider_ = nullptr;
};

} // namespace orvane
