/*
 * Builds the privacy lines shown to the user, putting the actual data folder into the last one.
 * The folder is shortened to "~" by comparing path text alone; the disk is not read and symbolic
 * links are not resolved.
 */
#include "UI/Settings/Model/PrivacySummaryLines.hpp"

namespace orvane {

std::string PrivacySummaryLines::shownFolder(const std::filesystem::path& folder,
                                             const std::filesystem::path& homeFolder) {
    const std::string path = folder.lexically_normal().string();
    std::string home = homeFolder.lexically_normal().string();
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    // Without a usable home the full path is shown; a home of "/" would otherwise match nearly
    // everything.
    if (home.empty() || home == "/") return path;
    if (path == home) return "~";
    // The added slash keeps the match to whole folder names: with home "/home/ann",
    // "/home/ann/data" becomes "~/data" but "/home/ann2" stays as it is.
    if (path.rfind(home + "/", 0) == 0) return "~" + path.substr(home.size());
    return path;
}

std::vector<PrivacySummaryLines::Line> PrivacySummaryLines::lines(const std::filesystem::path& dataFolder,
                                                                  const std::filesystem::path& homeFolder) {
    return {
        {"hand.raised", "No telemetry: no analytics SDK and no usage data sent anywhere."},
        {"eye.slash", "Grab Text reads only your selected region, locally. App Volume processes app audio without "
                      "saving it. Neither uses your microphone."},
        {"network", "Network only when you ask: links you open, the cover art your media player names for the "
                    "Media Ring, and update checks in builds that offer them."},
        {"internaldrive", "Your Rings and settings stay in " + shownFolder(dataFolder, homeFolder) +
                              " as local JSON you can export anytime."},
    };
}

} // namespace orvane
