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
    bool openFolder(const std::filesystem::path& path, Answer answer) override;
    bool canOpenLink(const std::string& link) const override;
    bool openLink(const std::string& link, Answer answer) override;

    void addFolder(const std::filesystem::path& path) { folders_.insert(path); }
    // Links of this scheme ("https") open from now on; by default http, https and mailto do.
    void handleScheme(const std::string& scheme) { schemes_.insert(scheme); }
    // The default apps refuse every request from now on.
    void refuse(bool refuse = true) { refuse_ = refuse; }
    // From now on the default apps answer only once answerHeld() is called, as a desktop that starts them off the
    // main thread does; until then they answer before the request returns.
    void holdAnswers() { holding_ = true; }
    // Answers every request held so far with `error` (empty: the app took it).
    void answerHeld(const std::string& error);

    const std::vector<std::filesystem::path>& openedFolders() const { return openedFolders_; }
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }

private:
    // Records the request, answered now or held.
    void answer(Answer answer);

    std::set<std::filesystem::path> folders_;
    std::set<std::string> schemes_;
    bool refuse_ = false;
    bool holding_ = false;
    std::vector<Answer> held_;
    std::vector<std::filesystem::path> openedFolders_;
    std::vector<std::string> openedLinks_;
};

} // namespace orvane::sim
