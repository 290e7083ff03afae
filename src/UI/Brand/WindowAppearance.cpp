/*
 * Switches the whole application between the desktop's own look and the Fusion style with an
 * explicit palette. The desktop's style name is noted on the first call that finds a QApplication,
 * and later calls use it to go back. Style and palette are changed together, so neither is left
 * over from the previous scheme.
 */
#include "UI/Brand/WindowAppearance.hpp"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

namespace orvane {

namespace {

const QString kFusion = QStringLiteral("fusion");

// The style the desktop gave the program, noted before the first change so automatic can bring it back.
QString& desktopStyle() {
    // Empty means that no style has been noted yet.
    static QString name;
    return name;
}

void useStyle(const QString& name) {
    // Setting a style makes Qt polish the widgets again, so a style already in use is left alone.
    if (QApplication::style()->name().compare(name, Qt::CaseInsensitive) != 0) QApplication::setStyle(name);
}

QPalette darkPalette() {
    QPalette palette;
    const QColor window(0x2C, 0x2C, 0x2E), text(0xE8, 0xE8, 0xEA), base(0x1E, 0x1E, 0x20), button(0x3A, 0x3A, 0x3C);
    const QColor muted(0x80, 0x80, 0x84);
    // Active and inactive windows get the same colours, so losing focus does not change the look.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::ToolTipBase, button);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, muted);
        palette.setColor(group, QPalette::Highlight, QColor(0x3D, 0x7B, 0xE0));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, QColor(0x6A, 0xA8, 0xFF));
        // The bevels Fusion draws around buttons and frames.
        palette.setColor(group, QPalette::Light, QColor(0x4A, 0x4A, 0x4D));
        palette.setColor(group, QPalette::Midlight, QColor(0x40, 0x40, 0x43));
        palette.setColor(group, QPalette::Mid, QColor(0x26, 0x26, 0x28));
        palette.setColor(group, QPalette::Dark, QColor(0x18, 0x18, 0x1A));
        palette.setColor(group, QPalette::Shadow, Qt::black);
    }
    // This must follow the loop above, because it reads the active colours set there. Disabled
    // surfaces keep those colours, and the text roles below turn to the muted grey.
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button,
                            QPalette::ToolTipBase, QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark,
                            QPalette::Shadow, QPalette::Highlight, QPalette::Link}) {
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    }
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
                            QPalette::PlaceholderText, QPalette::HighlightedText, QPalette::BrightText}) {
        palette.setColor(QPalette::Disabled, role, muted);
    }
    return palette;
}

} // namespace

QPalette WindowAppearance::palette(bool dark) {
    if (dark) return darkPalette();
    // This Fusion instance exists only to be asked for its palette; it is never installed. If it
    // cannot be created, Qt derives a palette from white.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(kFusion));
    return fusion ? fusion->standardPalette() : QPalette(Qt::white);
}

void WindowAppearance::apply(AppearanceScheme scheme, ColorScheme desktopScheme) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QString& desktop = desktopStyle();
    // This has to happen before any useStyle call, or Fusion would be noted as the desktop's
    // style.
    if (desktop.isEmpty()) desktop = QApplication::style()->name();
    // Automatic on a dark desktop becomes plain dark here, so the automatic branch below handles
    // only the remaining case.
    if (scheme == AppearanceScheme::automatic && desktopScheme == ColorScheme::dark) scheme = AppearanceScheme::dark;
    if (scheme == AppearanceScheme::automatic) {
        useStyle(desktop);
        // A palette that sets nothing resolves to the desktop's own.
        QApplication::setPalette(QPalette());
        return;
    }
    useStyle(kFusion);
    QApplication::setPalette(palette(scheme == AppearanceScheme::dark));
}

} // namespace orvane
