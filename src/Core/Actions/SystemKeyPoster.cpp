#include "Core/Actions/SystemKeyPoster.hpp"

namespace orvane {

std::optional<std::int32_t> SystemKeyPoster::frontmostPID() const {
    if (!workspace_) return std::nullopt;
    const auto front = workspace_->frontmostApp();
    if (!front) return std::nullopt;
    return front->pid;
}

bool SystemKeyPoster::post(const KeyChord& chord, std::int32_t pid) {
    const auto front = frontmostPID();
    if (!front || *front != pid) return false;
    return input_.post(chord);
}

} // namespace orvane
