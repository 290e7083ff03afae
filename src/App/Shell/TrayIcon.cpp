#include "App/Shell/TrayIcon.hpp"

#include "UI/Symbols/SymbolGlyphs.hpp"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace orvane {

namespace {

constexpr const char* kArtwork = ":/brand/MenuBarIcon.svg";
constexpr int kGlyphPixels = 64;

QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

TrayIcon::TrayIcon() {
    item_.setIcon(icon());
    shown_ = StatusItemText::make(std::nullopt, false);
    item_.setToolTip(qt(shown_.accessibilityLabel));
    connect(&item_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) && onActivated) onActivated();
    });
}

void TrayIcon::show(const StatusItemText& text) {
    if (text == shown_) return;
    shown_ = text;
    item_.setToolTip(qt(text.accessibilityLabel));
}

QIcon TrayIcon::icon() {
    if (QFile::exists(kArtwork)) return QIcon(kArtwork);
    QPixmap pixmap(kGlyphPixels, kGlyphPixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font(qt(SymbolGlyphs::fontFamily));
    font.setPixelSize(kGlyphPixels);
    painter.setFont(font);
    // Most panels are dark; the artwork, when present, is used instead.
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, qt(SymbolGlyphs::glyph("dial.medium.fill")));
    return QIcon(pixmap);
}

} // namespace orvane
