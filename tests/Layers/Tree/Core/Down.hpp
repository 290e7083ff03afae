#pragma once

#include "Base/Math/Point.hpp"
#include "Core/Ring/Ring.hpp"
#include "Platform/Clipboard.hpp"
