/*
 * Turns a key chord into a synthetic key press, guarded by a check of which app is in front.
 * Callers take a pid from `frontmostPID()` and give it back to `post()`, which refuses if the
 * front app has changed in between.
 */
#include "Core/Knob/System/WorkspaceKeyPoster.hpp"

#include "Platform/EventTap.hpp"

namespace orvane {

std::optional<std::int32_t> WorkspaceKeyPoster::frontmostPID() const {
    const auto front = workspace_->frontmostApp();
    if (!front) return std::nullopt;
    return front->pid;
}

std::uint64_t WorkspaceKeyPoster::flags(KeyChord::Modifiers modifiers) {
    std::uint64_t flags = 0;
    if (modifiers.contains(KeyChord::Modifiers::command)) flags |= event_flags::command;
    if (modifiers.contains(KeyChord::Modifiers::shift)) flags |= event_flags::shift;
    if (modifiers.contains(KeyChord::Modifiers::option)) flags |= event_flags::option;
    if (modifiers.contains(KeyChord::Modifiers::control)) flags |= event_flags::control;
    return flags;
}

bool WorkspaceKeyPoster::post(const KeyChord& chord, std::int32_t pid) {
    // An empty optional never equals a pid, so this also refuses when no app is in front.
    if (frontmostPID() != pid) return false;
    return input_->postKeyChord(chord.keyCode, flags(chord.modifiers));
}

} // namespace orvane
