#pragma once

#include "Platform/DesktopOpener.hpp"

namespace orvane::linux_platform {

// Links and folders opened with the user's default apps through GIO (the same handlers the file manager uses). The
// answer always comes later, on the main thread.
class GioDesktopOpener final : public DesktopOpener {
public:
    // `display` goes into started apps' DISPLAY when not empty.
    explicit GioDesktopOpener(std::string display = {}) : display_(std::move(display)) {}

    bool isFolder(const std::filesystem::path& path) const override;
    bool openFolder(const std::filesystem::path& path, Answer answer) override;
    bool canOpenLink(const std::string& link) const override;
    bool openLink(const std::string& link, Answer answer) override;

private:
    // Hands the link to its default app off the main thread (launchOffMainThread); a refusal is logged.
    void open(const std::string& uri, Answer answer) const;

    std::string display_;
};

} // namespace orvane::linux_platform
