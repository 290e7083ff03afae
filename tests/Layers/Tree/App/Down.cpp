#include "App/Delegate/AppDelegate.hpp"
#include "UI/Settings/Window/SettingsView.hpp"
