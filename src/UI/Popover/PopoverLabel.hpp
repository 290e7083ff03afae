#pragma once

#include "UI/Popover/PopoverInk.hpp"
#include "UI/Text/PlainText.hpp"

#include <string_view>

namespace orvane {

// A line of the popover's text, or one of its symbols, in one of its inks; the ink follows the window's scheme.
class PopoverLabel final : public PlainLabel {
public:
    PopoverLabel(const QString& text, double pixels, QFont::Weight weight, PopoverInk::Role role,
                 QWidget* parent = nullptr);
    // A symbol drawn from the icon font, centred in a box `width` wide.
    static PopoverLabel* symbol(std::string_view name, double pixels, PopoverInk::Role role, int width);

    PopoverInk::Role role() const { return role_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void recolor();

    PopoverInk::Role role_;
    bool recoloring_ = false;
};

} // namespace orvane
