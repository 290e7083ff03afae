#include "Platform/Sim/SimDesktopOpener.hpp"

#include <cctype>
#include <utility>

namespace orvane::sim {
namespace {

std::string schemeOf(const std::string& link) {
    const auto colon = link.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = link.substr(0, colon);
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

} // namespace

SimDesktopOpener::SimDesktopOpener() : schemes_{"http", "https", "mailto"} {}

bool SimDesktopOpener::openFolder(const std::filesystem::path& path, Answer answer) {
    if (refuse_ || !isFolder(path)) return false;
    openedFolders_.push_back(path);
    this->answer(std::move(answer));
    return true;
}

bool SimDesktopOpener::canOpenLink(const std::string& link) const { return schemes_.count(schemeOf(link)) > 0; }

bool SimDesktopOpener::openLink(const std::string& link, Answer answer) {
    if (refuse_ || !canOpenLink(link)) return false;
    openedLinks_.push_back(link);
    this->answer(std::move(answer));
    return true;
}

void SimDesktopOpener::answer(Answer answer) {
    if (holding_) return held_.push_back(std::move(answer));
    if (answer) answer({});
}

void SimDesktopOpener::answerHeld(const std::string& error) {
    for (auto& answer : std::exchange(held_, {})) {
        if (answer) answer(error);
    }
}

} // namespace orvane::sim
