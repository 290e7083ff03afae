#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Platform/Linux/Artwork/ArtworkDownload.hpp"
#include "Platform/ArtworkLoader.hpp"
#include "Platform/FileSystem.hpp"

#include <QByteArray>

#include <memory>
#include <vector>

namespace orvane::linux_platform {

// Covers from "https" addresses (no redirect to any other scheme) and from local "file" addresses, at most
// `maximumBytes` each, given up after `timeout` seconds; local files are read through `files` and decoded with
// Qt's image reader, both on a queue of their own.
// A cover is shown filling a round frame of `shownPoints` points at most: it is decoded once, off the main thread,
// as the square in its middle, no larger than that frame takes on the sharpest screen. A player's cover may be
// thousands of pixels a side, which would cost the Ring's frames far more than it could show.
// Needs a running Qt event loop for downloads; lives on the main thread.
class QtArtworkLoader final : public ArtworkLoader {
public:
    static constexpr qint64 maximumBytes = 8 * 1024 * 1024;
    static constexpr int timeoutMilliseconds = 3000;

    QtArtworkLoader(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<FileSystem> files, double shownPoints);
    ~QtArtworkLoader() override;

    void load(const std::string& url, std::function<void(std::optional<PixelImage>)> done) override;

    // The cover in `data`, when it is a picture: its middle square, at most `side` pixels a side.
    static std::optional<PixelImage> decode(const QByteArray& data, int side);

private:
    // Pixels a side of a cover shown on the screens there are now.
    int coverPixels() const;
    void readLater(std::string path, std::function<void(std::optional<PixelImage>)> done);
    void decodeLater(QByteArray data, int side, std::function<void(std::optional<PixelImage>)> done);
    void download(const std::string& url, std::function<void(std::optional<PixelImage>)> done);
    void downloadsReady(MakeArtworkDownload* make);

    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<FileSystem> files_;
    double shownPoints_;
    ThreadSerialQueue queue_{"app.orvane.artwork"};
    // Made by the first download. Goes first, with its downloads, so that none finishes onto a queue that is gone.
    std::unique_ptr<ArtworkDownload> network_;
    // Downloads asked for while the module loads; `loading_` until it is there (or could not be loaded).
    std::vector<std::pair<std::string, std::function<void(std::optional<PixelImage>)>>> waiting_;
    bool loading_ = false;
    bool unavailable_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace orvane::linux_platform
