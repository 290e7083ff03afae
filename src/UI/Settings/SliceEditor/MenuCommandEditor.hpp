#pragma once

#include "UI/Settings/SliceEditor/Model/MenuWalk.hpp"
#include "UI/Settings/SliceEditor/SliceEditorContext.hpp"

class QWidget;

namespace orvane {

// The menu command editor with the menus read by `reader`: the slice's app and menu path, and "Browse App
// Menus…", which opens the browser sheet; a command picked there is stored as the slice's Action through the
// context, the slice titled after it.
QWidget* makeMenuCommandEditor(const SliceEditorContext& context, MenuWalk::Reader reader);

} // namespace orvane
