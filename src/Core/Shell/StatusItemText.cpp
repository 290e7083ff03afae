#include "Core/Shell/StatusItemText.hpp"

namespace orvane {

namespace {

constexpr const char* kCup = "\u2615\uFE0E"; // text presentation, so the tray tints it like the icon

} // namespace

StatusItemText StatusItemText::make(const std::optional<std::string>& timerText, bool keepAwakeOn) {
    std::string full = timerText.value_or("");
    if (keepAwakeOn) full += full.empty() ? kCup : std::string(" ") + kCup;

    StatusItemText text;
    if (!full.empty()) text.title = " " + full;
    text.accessibilityLabel = "Orvane";
    if (timerText) text.accessibilityLabel += ", " + *timerText;
    if (keepAwakeOn) text.accessibilityLabel += ", Keep Awake on";
    return text;
}

} // namespace orvane
