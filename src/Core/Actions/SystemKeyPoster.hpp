#pragma once

#include "Core/Actions/KeyPosting.hpp"
#include "Core/Actions/SyntheticInput.hpp"
#include "Platform/Workspace.hpp"

#include <memory>

namespace orvane {

// Sends chords to one app: the app in front is looked up again right before each chord, so a keystroke meant for
// the app under the Ring is dropped when another app came forward meanwhile.
class SystemKeyPoster final : public KeyPosting {
public:
    SystemKeyPoster(std::shared_ptr<Workspace> workspace, SyntheticInput input)
        : workspace_(std::move(workspace)), input_(std::move(input)) {}

    std::optional<std::int32_t> frontmostPID() const override;
    bool post(const KeyChord& chord, std::int32_t pid) override;

private:
    std::shared_ptr<Workspace> workspace_;
    SyntheticInput input_;
};

} // namespace orvane
