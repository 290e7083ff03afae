/*
 * Copies the application's two highlight roles into the buttons below a root, leaving the rest of
 * each palette alone.
 */
#include "UI/Brand/NeutralButtonStyle.hpp"

#include <QAbstractButton>
#include <QApplication>

namespace orvane {

void NeutralButtonStyle::apply(QWidget* root) {
    const QPalette system = QApplication::palette();
    // The search covers all depths but only buttons that exist now; ones added later need another
    // call.
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->property(ownStyleProperty).toBool()) continue;
        QPalette palette = button->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setBrush(group, QPalette::Highlight, system.brush(group, QPalette::Highlight));
            palette.setBrush(group, QPalette::HighlightedText, system.brush(group, QPalette::HighlightedText));
        }
        button->setPalette(palette);
    }
}

} // namespace orvane
