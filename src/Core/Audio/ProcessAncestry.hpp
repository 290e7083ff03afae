#pragma once

#include "Platform/ProcessTable.hpp"

#include <cstdint>

namespace orvane {

// How many processes the ancestry walk compares at most: the process itself and 31 ancestors.
inline constexpr int kProcessAncestryDepth = 32;

// Whether `pid` is `ancestor` or one of its descendants, so sound from a helper process an app started counts as
// the app's own. Identifiers below 2 (the kernel and init, which are everyone's ancestors) never belong.
bool processBelongsTo(std::int32_t pid, std::int32_t ancestor, const ProcessTable& processes);

} // namespace orvane
