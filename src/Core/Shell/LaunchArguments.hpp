#pragma once

#include "Core/Shell/SettingsWorkspace.hpp"
#include "Core/Shell/WelcomeStep.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// What the command line asks of a start: at most one window to open, the Ring demo mode, files to open, the
// desktop-entry set-up that only ever runs when the user asks for it, or only the usage text or the version.
struct LaunchArguments {
    // The window to open at start; the first listed flag present wins.
    enum class Window { none, feelLab, settings, practice, welcome };
    // Adding or removing the desktop entry and the autostart entry; the program does that and exits.
    enum class DesktopSetup { none, install, remove };

    static constexpr std::string_view kFeelLab = "--feel-lab";
    static constexpr std::string_view kSettings = "--settings";
    static constexpr std::string_view kPractice = "--practice";
    static constexpr std::string_view kWelcome = "--welcome";
    static constexpr std::string_view kRingDemo = "--ring-demo";
    static constexpr std::string_view kInstallDesktopEntry = "--install-desktop-entry";
    static constexpr std::string_view kRemoveDesktopEntry = "--remove-desktop-entry";
    static constexpr std::string_view kHelp = "--help";
    static constexpr std::string_view kVersion = "--version";
    static constexpr std::string_view kShortHelp = "-h";
    static constexpr std::string_view kShortVersion = "-v";
    static constexpr std::string_view kRingPackExtension = ".orvanering";

    // The usage text: every option the program accepts, one a line.
    static std::string usage(std::string_view program);

    Window window = Window::none;
    // With `settings`: the pane named after the flag, none when the name was missing or unknown.
    std::optional<SettingsWorkspace> settingsWorkspace;
    // With `welcome`: the step named after the flag, none when the name was missing or unknown.
    std::optional<WelcomeStep> welcomeStep;
    bool ringDemo = false;
    DesktopSetup desktopSetup = DesktopSetup::none;
    // "--help" or "--version" (or "-h", "-v"): the program answers and exits without starting.
    bool help = false;
    bool version = false;
    // The first argument that begins with "--" and is none of the options.
    std::optional<std::string> unknownOption;
    // Every argument that is neither a flag nor a flag's value, made absolute against the working folder, in order.
    std::vector<std::string> files;

    friend bool operator==(const LaunchArguments&, const LaunchArguments&) = default;

    // `arguments` leaves out the program name.
    static LaunchArguments parse(const std::vector<std::string>& arguments, const std::string& workingFolder);

    // The arguments that ask the same of the running program from any working folder: the files (already absolute)
    // first, so none is taken for a flag's value, then the window's flag with its value and the demo flag. A start
    // that asks for no window and no file asks for the settings window, so starting the program again from the
    // application menu shows it even on a desktop without a tray. The desktop set-up never travels: a start that
    // asked for it did that and exited.
    std::vector<std::string> handedOver() const;

    // The value after the first occurrence of `flag`: the next argument when there is one that does not begin
    // with "--".
    static std::optional<std::string> valueAfter(const std::vector<std::string>& arguments, std::string_view flag);

    // Whether a file name carries the Ring pack extension, in any letter case.
    static bool isRingPack(std::string_view path);

    // The Ring pack to import from a list of opened files: only the first file counts, and only when it is a pack.
    static std::optional<std::string> ringPackToOpen(const std::vector<std::string>& files);
};

} // namespace orvane
