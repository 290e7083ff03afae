#pragma once

#include <optional>
#include <string>

namespace orvane {

// Picks one installed app, modally: its identifier, or nothing when the user cancelled. Behind an interface so
// tests answer it.
class AppChooser {
public:
    virtual ~AppChooser() = default;
    virtual std::optional<std::string> chooseApp() = 0;
};

} // namespace orvane
