/*
 * Reads the command line into a LaunchArguments value, writes one back out as arguments, and
 * composes the usage text. The kOptions table drives both the usage text and the test for known
 * options, while parse() looks up the flags it acts on by their own constants, so a new option
 * with an effect needs both. parse() first marks the arguments that are values of flags, since
 * what is left over at the end is taken as files.
 */
#include "Core/Shell/LaunchArguments.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace orvane {

namespace {

// The names a value may take, from a raw name table: "a, b, c".
template <const auto& table>
std::string namesIn() {
    std::string names;
    for (const auto& [entry, name] : table) names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

// One option of the command line, as the usage text shows it.
struct Option {
    std::string_view flag;
    std::string_view value; // the name of the value it may take; empty when it takes none
    std::string_view help;
    std::string (*values)() = nullptr; // the names the value may take, listed after the help
    std::string_view shortFlag = {};   // "-h": the same option in one letter; empty when it has none
    // Other names of the same option, listed after it.
    std::array<std::string_view, 2> otherFlags = {};
};

// Every option the program accepts, in the order the usage text lists them.
constexpr std::array kOptions{
    Option{LaunchArguments::kSettings, "<pane>", "open the settings window at a pane:", namesIn<kSettingsWorkspaceNames>},
    Option{LaunchArguments::kWelcome, "<step>", "open the welcome flow at a step, even after it was done:",
           namesIn<kWelcomeStepNames>},
    Option{LaunchArguments::kPractice, "", "open the practice window"},
    Option{LaunchArguments::kFeelLab, "", "open the feel and tools lab"},
    Option{LaunchArguments::kRingDemo, "", "keep a closed Ring closed in the practice window"},
    Option{"--render-ring", "",
           "start without the tray icon, any window or the global triggers; a later start can open a window in it",
           nullptr, {}, {"--render-expansion", "--perform"}},
    Option{LaunchArguments::kInstallDesktopEntry, "",
           "add Orvane to the application menu and open Ring packs with it (\"Open at login\" is in Settings, General)"},
    Option{LaunchArguments::kRemoveDesktopEntry, "", "take Orvane out of the application menu, its Ring packs and autostart"},
    Option{LaunchArguments::kHelp, "", "show this text", nullptr, LaunchArguments::kShortHelp},
    Option{LaunchArguments::kVersion, "", "show the version", nullptr, LaunchArguments::kShortVersion},
};

// Short options such as "-h" have one dash and do not count here; isOption() knows them by name.
bool isFlag(std::string_view argument) { return argument.starts_with("--"); }

bool isOption(std::string_view argument) {
    return std::any_of(kOptions.begin(), kOptions.end(), [&](const Option& o) {
        return o.flag == argument || (!o.shortFlag.empty() && o.shortFlag == argument) ||
               std::find(o.otherFlags.begin(), o.otherFlags.end(), argument) != o.otherFlags.end();
    });
}

bool contains(const std::vector<std::string>& arguments, std::string_view flag) {
    return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
}

std::string absoluteAgainst(const std::string& path, const std::string& folder) {
    // An empty folder leaves the path relative. The line below avoids a double slash when the
    // folder is "/".
    if (path.starts_with('/') || folder.empty()) return path;
    return folder.ends_with('/') ? folder + path : folder + "/" + path;
}

} // namespace

std::string LaunchArguments::usage(std::string_view program) {
    std::string text = "Usage: " + std::string(program) + " [option ...] [file.orvanering ...]\n\nOptions:\n";
    for (const Option& option : kOptions) {
        std::string name = "  ";
        if (!option.shortFlag.empty()) name += std::string(option.shortFlag) + ", ";
        name += option.flag;
        for (const auto other : option.otherFlags) {
            if (!other.empty()) name += ", " + std::string(other);
        }
        if (!option.value.empty()) name += " " + std::string(option.value);
        // Pads the name to 28 characters, but with two spaces at least: the three names of
        // "--render-ring" take 46 characters, so its help starts after 48.
        name.resize(std::max<std::size_t>(name.size() + 2, 28), ' ');
        text += name + std::string(option.help) + (option.values ? " " + option.values() : "") + "\n";
    }
    return text;
}

std::optional<std::string> LaunchArguments::valueAfter(const std::vector<std::string>& arguments,
                                                       std::string_view flag) {
    const auto it = std::find(arguments.begin(), arguments.end(), flag);
    // A flag at the end of the line or right before another "--" argument has no value. The end
    // test must come before the next argument is read.
    if (it == arguments.end() || std::next(it) == arguments.end() || isFlag(*std::next(it))) return std::nullopt;
    return *std::next(it);
}

LaunchArguments LaunchArguments::parse(const std::vector<std::string>& arguments, const std::string& workingFolder) {
    LaunchArguments result;
    // Only the first occurrence of a value-taking flag consumes the argument after it.
    std::vector<std::size_t> consumed;
    // Both flags are handled whichever window wins below, so the value of the losing flag is not
    // mistaken for a file. With arguments "a", kSettings, "x" the flag is at 1 and index 2 is
    // marked.
    for (const auto flag : {kSettings, kWelcome}) {
        const auto it = std::find(arguments.begin(), arguments.end(), flag);
        if (it != arguments.end() && valueAfter(arguments, flag)) {
            consumed.push_back(static_cast<std::size_t>(std::distance(arguments.begin(), it)) + 1);
        }
    }

    // At most one window is chosen, and the order of these tests decides which when several flags
    // are given.
    if (contains(arguments, kFeelLab)) {
        result.window = Window::feelLab;
    } else if (contains(arguments, kSettings)) {
        result.window = Window::settings;
        // A name that matches no pane was still marked as consumed, so it does not turn up among
        // the files.
        if (const auto name = valueAfter(arguments, kSettings)) result.settingsWorkspace = settingsWorkspaceFromRaw(*name);
    } else if (contains(arguments, kPractice)) {
        result.window = Window::practice;
    } else if (contains(arguments, kWelcome)) {
        result.window = Window::welcome;
        if (const auto name = valueAfter(arguments, kWelcome)) result.welcomeStep = welcomeStepFromRaw(*name);
    }
    result.ringDemo = contains(arguments, kRingDemo);
    result.help = contains(arguments, kHelp) || contains(arguments, kShortHelp);
    result.version = contains(arguments, kVersion) || contains(arguments, kShortVersion);
    // Only the first unknown "--" argument is kept. A single-dash word that is no option is not
    // reported here and goes on to the file list.
    const auto unknown = std::find_if(arguments.begin(), arguments.end(),
                                      [](const std::string& a) { return isFlag(a) && !isOption(a); });
    if (unknown != arguments.end()) result.unknownOption = *unknown;
    // Install wins when both flags are given.
    if (contains(arguments, kInstallDesktopEntry)) {
        result.desktopSetup = DesktopSetup::install;
    } else if (contains(arguments, kRemoveDesktopEntry)) {
        result.desktopSetup = DesktopSetup::remove;
    }

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        if (argument.empty() || isFlag(argument) || isOption(argument)) continue;
        if (std::find(consumed.begin(), consumed.end(), i) != consumed.end()) continue;
        result.files.push_back(absoluteAgainst(argument, workingFolder));
    }
    return result;
}

// Builds arguments that parse() reads back to the same window and files. Help, version, desktop
// setup and an unknown option are not passed on.
std::vector<std::string> LaunchArguments::handedOver() const {
    // Files go first so that none stands right after kSettings or kWelcome, where valueAfter()
    // would read it as the pane or step.
    std::vector<std::string> arguments = files;
    switch (window) {
    case Window::none:
        // Without a window or files the settings window is asked for, so the list is never empty.
        if (files.empty()) arguments.emplace_back(kSettings);
        break;
    case Window::feelLab: arguments.emplace_back(kFeelLab); break;
    case Window::settings:
        arguments.emplace_back(kSettings);
        if (settingsWorkspace) arguments.emplace_back(rawValue(*settingsWorkspace));
        break;
    case Window::practice: arguments.emplace_back(kPractice); break;
    case Window::welcome:
        arguments.emplace_back(kWelcome);
        if (welcomeStep) arguments.emplace_back(rawValue(*welcomeStep));
        break;
    }
    if (ringDemo) arguments.emplace_back(kRingDemo);
    return arguments;
}

bool LaunchArguments::isRingPack(std::string_view path) {
    // The subtraction below is unsigned and would wrap for a path shorter than the extension.
    if (path.size() < kRingPackExtension.size()) return false;
    const auto tail = path.substr(path.size() - kRingPackExtension.size());
    return std::equal(tail.begin(), tail.end(), kRingPackExtension.begin(), [](char a, char b) {
        // Only the path's side is lowered, so kRingPackExtension has to be lower case. The cast is
        // needed because tolower() is undefined for negative char values other than EOF.
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

std::optional<std::string> LaunchArguments::ringPackToOpen(const std::vector<std::string>& files) {
    // Only the first file counts: a Ring pack further back in the list is ignored.
    if (files.empty() || !isRingPack(files.front())) return std::nullopt;
    return files.front();
}

} // namespace orvane
