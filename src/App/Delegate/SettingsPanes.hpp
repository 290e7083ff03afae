#pragma once

#include "Core/App/AppState.hpp"
#include "Core/Ring/Ring.hpp"
#include "Platform/Platform.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"
#include "UI/Settings/Model/SettingsNavigation.hpp"

#include <functional>

class QWidget;

namespace orvane {

class SystemKnobs;
class ActionBackEnd;

// What every pane of the settings window may reach: the state with its store and settings write path, the
// navigation, the platform's services, the program's shared tools, and the window's detent and motion rules.
struct SettingsPaneContext {
    AppState& state;
    SettingsNavigation& navigation;
    const Platform& platform;
    SystemKnobs& knobs;
    ActionBackEnd& actions;
    KitDetent detent;
    std::function<bool()> reduceMotion;
    std::function<void(const Ring&)> openPractice;
    std::function<void()> openWelcome;
};

// Builds the view of one workspace of the settings window; nullptr for one that has no view yet.
QWidget* makeSettingsPane(SettingsWorkspace workspace, const SettingsPaneContext& context);

} // namespace orvane
