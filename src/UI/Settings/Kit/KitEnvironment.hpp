#pragma once

#include "UI/Settings/Kit/KitDetent.hpp"

#include <functional>

class QWidget;

namespace orvane {

// What a window tells every kit control inside it: its detent (the haptic driver and the clock its motion runs
// on) and whether the desktop asks for less motion. The window sets it once on its root widget; a control reads it
// from its nearest ancestor that has one whenever it moves, so every control of a window, whoever built it, moves
// on the window's clock and keeps its motion rules. Outside such a window a control moves on the steady clock with
// full motion.
struct KitEnvironment {
    KitDetent detent;
    std::function<bool()> reduceMotion;

    bool reducesMotion() const { return reduceMotion && reduceMotion(); }

    // Sets the environment of `root` and everything inside it; it lives as long as `root`.
    static void install(QWidget& root, KitEnvironment environment);
    // The environment `widget` is in, or none.
    static const KitEnvironment* of(const QWidget& widget);
};

} // namespace orvane
