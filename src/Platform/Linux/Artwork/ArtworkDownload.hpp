#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>

namespace orvane::linux_platform {

// Fetches a cover over https. It lives in a module of its own, loaded on the first download, so that the network
// libraries stay out of a program that downloads nothing. Main thread only.
class ArtworkDownload {
public:
    virtual ~ArtworkDownload() = default;
    // The bytes at the https `address` (a redirect to any other scheme ends it), or nothing when the download fails,
    // passes `maximumBytes` or takes longer than `timeoutMilliseconds`. `done` runs later, on the main thread.
    virtual void get(const std::string& address, qint64 maximumBytes, int timeoutMilliseconds,
                     std::function<void(std::optional<QByteArray>)> done) = 0;
};

// The module's one entry point: makes a new download manager, owned by the caller.
using MakeArtworkDownload = ArtworkDownload*();
inline constexpr const char* kArtworkDownloadModule = "orvane-artwork-download";
inline constexpr const char* kMakeArtworkDownload = "orvane_make_artwork_download";

} // namespace orvane::linux_platform
