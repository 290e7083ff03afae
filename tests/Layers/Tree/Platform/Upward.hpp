#pragma once

#include "Base/Support/Log.hpp"
#include "Core/Ring/Ring.hpp"
