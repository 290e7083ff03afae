#include "App/Shell/Launch.hpp"

#include "Core/Shell/DesktopEntryInstaller.hpp"
#include "Core/Support/Log.hpp"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace orvane {

namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

Launch::Launch(std::shared_ptr<Scheduler> scheduler)
    : instance_(SingleInstance::defaultFolder(), std::move(scheduler)) {}

std::optional<int> Launch::answerWithoutStarting(int argc, char** argv, std::string_view version) {
    // Qt's own options, which it also takes with two dashes; the application object removes them later.
    constexpr std::array<std::string_view, 12> qtOptions{"--platform", "--platformpluginpath", "--platformtheme",
                                                         "--plugin",   "--display",            "--geometry",
                                                         "--name",     "--title",              "--reverse",
                                                         "--session",  "--style",              "--stylesheet"};
    std::vector<std::string> ours;
    for (int i = 1; i < argc; ++i) {
        if (std::find(qtOptions.begin(), qtOptions.end(), argv[i]) == qtOptions.end()) ours.emplace_back(argv[i]);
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
    return std::nullopt;
}

std::optional<int> Launch::begin(FileSystem& files) {
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) raw_.push_back(all[i].toStdString());
    arguments_ = LaunchArguments::parse(raw_, QDir::currentPath().toStdString());

    if (arguments_.desktopSetup != LaunchArguments::DesktopSetup::none) {
        DesktopEntryInstaller installer(
            files, DesktopEntryInstaller::folders(environment("XDG_DATA_HOME"), environment("XDG_CONFIG_HOME"),
                                                  QDir::homePath().toStdString()),
            QCoreApplication::applicationFilePath().toStdString());
        const bool install = arguments_.desktopSetup == LaunchArguments::DesktopSetup::install;
        const std::string error = install ? installer.install() : installer.remove();
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("%s %s and %s\n", install ? "Installed" : "Removed", installer.applicationEntryPath().c_str(),
                    installer.autostartEntryPath().c_str());
        return 0;
    }

    switch (instance_.start(arguments_.handedOver())) {
    case SingleInstance::Role::primary:
        return std::nullopt;
    case SingleInstance::Role::handedOver:
        return 0;
    case SingleInstance::Role::unavailable:
        // Better two programs than none: run on alone and say why.
        logLine("Orvane: running without the one-instance check: " + instance_.error());
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace orvane
