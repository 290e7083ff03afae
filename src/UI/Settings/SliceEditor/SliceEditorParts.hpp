#pragma once

#include "UI/Settings/SliceEditor/SliceEditorContext.hpp"

#include <functional>
#include <string>

class QWidget;

namespace orvane {

// The parts the slice editor hosts, each in a file of its own. Each builds a fresh widget for the context's slice;
// the slice editor is built anew after every stored change, and its parts with it.

// The searchable list of the catalog's Actions, the slice's own marked; shown for a slice holding a catalog Action.
QWidget* makeActionPicker(const SliceEditorContext& context, const std::string& selected);

// The Knob section: the Knob target, "New Custom Knob", and the chosen Knob's details, quick levels or Custom Knob
// editor; shown for a slice holding a Knob.
QWidget* makeKnobSection(const SliceEditorContext& context, const std::string& knobID);

// The scene's steps with their Actions and Knob levels; shown for a slice holding a scene.
QWidget* makeSceneEditor(const SliceEditorContext& context);

// The running apps and their menus, walked level by level; shown for a slice holding an app menu command.
QWidget* makeMenuCommandEditor(const SliceEditorContext& context);

// Opens the symbol picker beside `anchor` with `selected` marked; `onPick` gets the symbol the user picks.
void openSymbolPicker(QWidget* anchor, const std::string& selected, std::function<void(const std::string&)> onPick);

} // namespace orvane
