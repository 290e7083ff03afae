#pragma once

#include "UI/Settings/Model/GeneralPaneModel.hpp"
#include "UI/Settings/Permissions/PrivacySummary.hpp"
