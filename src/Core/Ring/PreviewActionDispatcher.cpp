#include "Core/Ring/PreviewActionDispatcher.hpp"

namespace orvane {

void PreviewActionDispatcher::dispatch(const RingOutput& output) {
    outputs_.push_back(output);
    // The callback may dispatch again (by beginning a new session), which can move `outputs_`; hand it the
    // caller's copy, and keep our own of the callback in case it replaces itself.
    if (auto callback = onDispatch_) callback(output);
}

} // namespace orvane
