#pragma once

#include "UI/Settings/Editor/Model/RingEditorController.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/SliceEditor/SliceEditor.hpp"
