#pragma once

#include "Platform/DesktopOpener.hpp"

#include <set>
#include <vector>

namespace orvane::sim {

// The simulated default apps. A test creates folders, names the link schemes some app handles and makes the
// default app refuse; every folder and link opened is recorded.
class SimDesktopOpener final : public DesktopOpener {
public:
    SimDesktopOpener();

    bool isFolder(const std::filesystem::path& path) const override { return folders_.count(path) > 0; }
    bool openFolder(const std::filesystem::path& path) override;
    bool canOpenLink(const std::string& link) const override;
    bool openLink(const std::string& link) override;

    void addFolder(const std::filesystem::path& path) { folders_.insert(path); }
    // Links of this scheme ("https") open from now on; by default http, https and mailto do.
    void handleScheme(const std::string& scheme) { schemes_.insert(scheme); }
    // The default apps refuse every request from now on.
    void refuse(bool refuse = true) { refuse_ = refuse; }

    const std::vector<std::filesystem::path>& openedFolders() const { return openedFolders_; }
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }

private:
    std::set<std::filesystem::path> folders_;
    std::set<std::string> schemes_;
    bool refuse_ = false;
    std::vector<std::filesystem::path> openedFolders_;
    std::vector<std::string> openedLinks_;
};

} // namespace orvane::sim
