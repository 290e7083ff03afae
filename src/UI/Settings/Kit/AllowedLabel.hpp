#pragma once

#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/StatusPill.hpp"

namespace orvane {

// The green pill of something granted ("Allowed").
class AllowedLabel final : public StatusPill {
public:
    explicit AllowedLabel(std::string text, QWidget* parent = nullptr)
        : StatusPill(std::move(text), "checkmark.circle.fill", &KitColors::green, parent) {}
};

} // namespace orvane
