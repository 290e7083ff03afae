/*
 * Shows an app icon in a fixed square and looks it up again whenever the name changes or the
 * shared cache reports a load, whichever icon was loaded.
 */
#include "UI/Settings/Kit/AppIconLabel.hpp"

#include "UI/Ring/AppIconCache.hpp"
#include "UI/Settings/Kit/QtAppChooser.hpp"

namespace orvane {

AppIconLabel::AppIconLabel(std::string icon, int pixels, QWidget* parent)
    : PlainLabel(parent), icon_(std::move(icon)), pixels_(pixels) {
    setFixedSize(pixels, pixels);
    refresh();
    loaded_ = AppIconCache::shared().observeLoaded([this] { refresh(); });
}

void AppIconLabel::setIcon(std::string icon) {
    icon_ = std::move(icon);
    refresh();
}

void AppIconLabel::refresh() { setPixmap(QtAppChooser::iconOf(icon_).pixmap(pixels_, pixels_)); }

} // namespace orvane
