#pragma once

#include "App/Shell/TrayIcon.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Window/SettingsView.hpp"
