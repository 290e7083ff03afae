#pragma once

#include <QWidget>

namespace orvane {

// Keeps ordinary buttons grey inside a surface tinted with the accent (a surface's tint is its palette's highlight):
// every button under the root gets the application's own highlight back. Buttons that draw themselves (the
// settings kit's) are marked and keep their look.
struct NeutralButtonStyle {
    // Widgets with this property set to true choose their own look.
    static constexpr const char* ownStyleProperty = "orvaneOwnStyle";
    static void apply(QWidget* root);
};

} // namespace orvane
