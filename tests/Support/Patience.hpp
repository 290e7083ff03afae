#pragma once

#include <chrono>

namespace orvane::testing {

// The longest a test waits for what the machine's speed decides: a server starting, a window showing, the program
// answering, a sound arriving. Long enough that a busy machine only makes a test slower: a test fails on a wrong
// result, never because the machine is loaded. Waits that expect nothing to happen are short and chosen apart.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::minutes(2);

} // namespace orvane::testing
