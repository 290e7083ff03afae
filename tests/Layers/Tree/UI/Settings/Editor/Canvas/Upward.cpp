#include "UI/Settings/Editor/Canvas/Down.hpp"

#include "UI/Settings/Editor/RingEditorView.hpp"
