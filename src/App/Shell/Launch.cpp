#include "App/Shell/Launch.hpp"

#include "App/Shell/UserDesktopEntries.hpp"
#include "Base/Support/Log.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace orvane {

namespace {

// Qt's own options, taken with one dash or two; the application object removes them later.
constexpr std::array<std::string_view, 12> kQtOptions{"platform", "platformpluginpath", "platformtheme", "plugin",
                                                      "display",  "geometry",           "name",          "title",
                                                      "reverse",  "session",            "style",         "stylesheet"};

// The Qt option `argument` names ("platform" for "-platform" or "--platform"); empty when it is none.
std::string_view qtOption(std::string_view argument) {
    if (argument.starts_with("--")) {
        argument.remove_prefix(2);
    } else if (argument.starts_with('-')) {
        argument.remove_prefix(1);
    } else {
        return {};
    }
    const auto it = std::find(kQtOptions.begin(), kQtOptions.end(), argument);
    return it == kQtOptions.end() ? std::string_view{} : *it;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The X display Qt will open, when it opens one: Qt opens none when asked for another platform, or for a list of
// platforms it falls back through, and may pick Wayland on its own in a Wayland session.
std::optional<std::string> xDisplay(const std::string& platformOption, const std::string& displayOption) {
    const std::string platform = platformOption.empty() ? environment("QT_QPA_PLATFORM") : platformOption;
    if (platform.empty()) {
        if (!environment("WAYLAND_DISPLAY").empty() || environment("XDG_SESSION_TYPE") == "wayland") return std::nullopt;
    } else if (platform != "xcb" && !platform.starts_with("xcb:")) {
        return std::nullopt;
    }
    return displayOption.empty() ? environment("DISPLAY") : displayOption;
}

bool answers(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

// What names the display this program shows on, for the one-program-per-display check.
std::string displayName() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) return environment("DISPLAY");
    if (platform == QLatin1String("wayland")) {
        const std::string wayland = environment("WAYLAND_DISPLAY");
        return wayland.empty() ? "wayland-0" : wayland;
    }
    return platform.toStdString();
}

} // namespace

Launch::Launch(std::shared_ptr<Scheduler> scheduler, std::filesystem::path dataFolder, FileSystem& files)
    : instance_(SingleInstance::defaultFolders(), SingleInstance::defaultClaimFolders(), std::move(dataFolder),
                displayName(), std::move(scheduler), files) {}

std::optional<int> Launch::answerWithoutStarting(int argc, char** argv, std::string_view version, FileSystem& files) {
    std::vector<std::string> ours;
    std::string platform, display;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = qtOption(argv[i]);
        if (option.empty()) {
            ours.emplace_back(argv[i]);
        } else if ((option == "platform" || option == "display") && i + 1 < argc) {
            (option == "platform" ? platform : display) = argv[i + 1];
        }
    }
    const auto arguments = LaunchArguments::parse(ours, {});
    if (arguments.help) {
        std::printf("%s", LaunchArguments::usage("orvane").c_str());
        return 0;
    }
    if (arguments.version) {
        std::printf("Orvane %.*s\n", static_cast<int>(version.size()), version.data());
        return 0;
    }
    if (arguments.unknownOption) {
        std::fprintf(stderr, "orvane: unknown option %s\nTry \"orvane --help\" for the options.\n",
                     arguments.unknownOption->c_str());
        return 2;
    }

    if (arguments.desktopSetup != LaunchArguments::DesktopSetup::none) {
        DesktopEntryInstaller installer = UserDesktopEntries::make(files);
        const bool install = arguments.desktopSetup == LaunchArguments::DesktopSetup::install;
        std::string error = UserDesktopEntries::writingProblem(installer);
        if (error.empty()) error = install ? installer.install() : installer.remove();
        if (error.empty()) error = UserDesktopEntries::refreshMimeDatabase(installer.mimeFolder());
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (!install) {
            std::printf("Removed %s, %s and %s\n", installer.applicationEntryPath().c_str(),
                        installer.mimePackagePath().c_str(), installer.autostartEntryPath().c_str());
        } else if (const auto installed = installer.installedEntryPath()) {
            std::printf("The application menu lists the installed Orvane from %s\n", installed->c_str());
        } else {
            std::printf("Installed %s and the Ring pack type in %s\n\"Open at login\" is in Settings, General\n",
                        installer.applicationEntryPath().c_str(), installer.mimePackagePath().c_str());
        }
        return 0;
    }

    // Qt ends the process with an abort when it has no display; say what is missing instead.
    if (const auto name = xDisplay(platform, display)) {
        if (name->empty()) {
            std::fprintf(stderr, "orvane: no X display to show the program on: DISPLAY is not set\n");
            return 1;
        }
        if (!answers(*name)) {
            std::fprintf(stderr, "orvane: cannot open the X display \"%s\" (DISPLAY)\n", name->c_str());
            return 1;
        }
        ::setenv("DISPLAY", name->c_str(), 1);
    }
    return std::nullopt;
}

std::optional<int> Launch::begin() {
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) raw_.push_back(all[i].toStdString());
    arguments_ = LaunchArguments::parse(raw_, QDir::currentPath().toStdString());

    switch (instance_.start(arguments_.handedOver())) {
    case SingleInstance::Role::primary:
        return std::nullopt;
    case SingleInstance::Role::handedOver:
        return 0;
    case SingleInstance::Role::unanswered:
    case SingleInstance::Role::refused:
        // Never a second program beside the running one, writing the same data: say why nothing opened.
        std::fprintf(stderr, "orvane: %s\n", instance_.error().c_str());
        return 1;
    case SingleInstance::Role::alone:
        logLine("Orvane: later starts are refused, not handed over: " + instance_.error());
        return std::nullopt;
    case SingleInstance::Role::unavailable:
        // No lock can be held, so nothing tells whether another program runs: run on alone and say why.
        logLine("Orvane: running without the one-instance check: " + instance_.error());
        return std::nullopt;
    case SingleInstance::Role::unsaved:
        logLine("Orvane: " + instance_.error());
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace orvane
