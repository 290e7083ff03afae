#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Platform/ArtworkLoader.hpp"
#include "Platform/FileSystem.hpp"

#include <QByteArray>

#include <memory>

class QNetworkAccessManager;

namespace orvane::linux_platform {

// Covers from "https" addresses (no redirect to any other scheme) and from local "file" addresses, at most
// `maximumBytes` each, given up after `timeout` seconds; local files are read through `files` and decoded with
// Qt's image reader, both on a queue of their own.
// Needs a running Qt event loop for downloads; lives on the main thread.
class QtArtworkLoader final : public ArtworkLoader {
public:
    static constexpr qint64 maximumBytes = 8 * 1024 * 1024;
    static constexpr int timeoutMilliseconds = 3000;

    QtArtworkLoader(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<FileSystem> files);
    ~QtArtworkLoader() override;

    void load(const std::string& url, std::function<void(std::optional<PixelImage>)> done) override;

    // The picture in `data`, when it is one.
    static std::optional<PixelImage> decode(const QByteArray& data);

private:
    void readLater(std::string path, std::function<void(std::optional<PixelImage>)> done);
    void decodeLater(QByteArray data, std::function<void(std::optional<PixelImage>)> done);
    void download(const std::string& url, std::function<void(std::optional<PixelImage>)> done);

    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<FileSystem> files_;
    ThreadSerialQueue queue_{"app.orvane.artwork"};
    // Made by the first download. Goes first, with its downloads, so that none finishes onto a queue that is gone.
    std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace orvane::linux_platform
