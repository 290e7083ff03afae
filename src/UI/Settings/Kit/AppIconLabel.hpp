#pragma once

#include "Base/Support/Signal.hpp"
#include "UI/Text/PlainText.hpp"

#include <string>

namespace orvane {

// An app's icon, small, beside its name in the settings window: the generic program icon until the app's own icon
// has been read (away from the main thread, by the program's icon cache), then the app's.
class AppIconLabel final : public PlainLabel {
public:
    // `icon` as the app's desktop entry names it.
    AppIconLabel(std::string icon, int pixels, QWidget* parent = nullptr);

    // Shows another app's icon.
    void setIcon(std::string icon);

private:
    void refresh();

    std::string icon_;
    int pixels_;
    Connection loaded_;
};

} // namespace orvane
