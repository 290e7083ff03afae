#pragma once

#include "Core/Shell/SettingsWorkspace.hpp"
#include "UI/Settings/Model/EditorRingID.hpp"

#include <variant>

namespace orvane {

// Where the settings window points, as one value: a Ring in the Rings workspace, or a workspace by itself.
class SettingsDestination {
public:
    static SettingsDestination ring(EditorRingID id) { return SettingsDestination(std::move(id)); }
    static SettingsDestination pane(SettingsWorkspace workspace) { return SettingsDestination(workspace); }

    // The Ring, or nullptr for a pane.
    const EditorRingID* ringID() const { return std::get_if<EditorRingID>(&value_); }
    // The workspace, or nullptr for a Ring.
    const SettingsWorkspace* workspace() const { return std::get_if<SettingsWorkspace>(&value_); }

    friend bool operator==(const SettingsDestination&, const SettingsDestination&) = default;

private:
    explicit SettingsDestination(std::variant<EditorRingID, SettingsWorkspace> value) : value_(std::move(value)) {}

    std::variant<EditorRingID, SettingsWorkspace> value_;
};

} // namespace orvane
