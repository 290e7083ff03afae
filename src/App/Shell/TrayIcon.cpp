#include "App/Shell/TrayIcon.hpp"

#include "UI/Brand/BrandArtwork.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"
#include "UI/Text/PlainText.hpp"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace orvane {

namespace {

constexpr const char* kArtwork = ":/brand/MenuBarIcon.svg";
constexpr const char* kArtworkName = "MenuBarIcon";
constexpr int kGlyphPixels = 64;

QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

TrayIcon::TrayIcon(ColorScheme panel) : panel_(panel) {
    item_.setIcon(icon(panel_));
    shown_ = StatusItemText::make(std::nullopt, false);
    item_.setToolTip(plainToolTip(qt(shown_.accessibilityLabel)));
    connect(&item_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) && onActivated) onActivated();
    });
}

void TrayIcon::show(const StatusItemText& text) {
    if (text == shown_) return;
    shown_ = text;
    item_.setToolTip(plainToolTip(qt(text.accessibilityLabel)));
}

void TrayIcon::setPanelScheme(ColorScheme panel) {
    if (panel == panel_) return;
    panel_ = panel;
    item_.setIcon(icon(panel_));
}

QIcon TrayIcon::icon(ColorScheme panel) {
    QPixmap pixmap(kGlyphPixels, kGlyphPixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    if (QFile::exists(kArtwork)) {
        // Drawn by the artwork's own renderer: an icon made from the file would load Qt's SVG icon plugin for it alone.
        painter.drawImage(0, 0, BrandArtwork::render(kArtworkName, pixmap.size()));
    } else {
        QFont font(qt(SymbolGlyphs::fontFamily));
        font.setPixelSize(kGlyphPixels);
        painter.setFont(font);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, qt(SymbolGlyphs::glyph("dial.medium.fill")));
    }
    // The drawing keeps its shape and shading (its alpha); only its ink follows the panel.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), panel == ColorScheme::dark ? Qt::white : Qt::black);
    painter.end();
    return QIcon(pixmap);
}

} // namespace orvane
