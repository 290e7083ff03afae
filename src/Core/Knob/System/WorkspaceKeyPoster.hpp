#pragma once

#include "Core/Actions/KeyPosting.hpp"
#include "Platform/SyntheticInputPoster.hpp"
#include "Platform/Workspace.hpp"

#include <memory>

namespace orvane {

// Sends keystrokes to the app in front through the desktop's synthetic input, only while that app is still the
// one the caller means.
class WorkspaceKeyPoster final : public KeyPosting {
public:
    WorkspaceKeyPoster(std::shared_ptr<Workspace> workspace, std::shared_ptr<SyntheticInputPoster> input)
        : workspace_(std::move(workspace)), input_(std::move(input)) {}

    std::optional<std::int32_t> frontmostPID() const override;
    bool post(const KeyChord& chord, std::int32_t pid) override;

    // The event flags of a chord's modifier keys.
    static std::uint64_t flags(KeyChord::Modifiers modifiers);

private:
    std::shared_ptr<Workspace> workspace_;
    std::shared_ptr<SyntheticInputPoster> input_;
};

} // namespace orvane
