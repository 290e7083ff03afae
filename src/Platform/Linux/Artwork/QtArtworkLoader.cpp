#include "Platform/Linux/Artwork/QtArtworkLoader.hpp"

#include "Platform/Linux/Artwork/PictureDecoding.hpp"

#include <QGuiApplication>
#include <QLibrary>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace orvane::linux_platform {

QtArtworkLoader::QtArtworkLoader(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<FileSystem> files,
                                 double shownPoints)
    : scheduler_(std::move(scheduler)), files_(std::move(files)), shownPoints_(shownPoints) {}

QtArtworkLoader::~QtArtworkLoader() = default;

std::optional<PixelImage> QtArtworkLoader::decode(const QByteArray& data, int side) {
    const QImage image = decodePicture(data, side, PictureFit::centreSquare);
    if (image.isNull()) return std::nullopt;
    return pixelImage(image);
}

int QtArtworkLoader::coverPixels() const {
    double ratio = 1;
    for (const QScreen* screen : QGuiApplication::screens()) ratio = std::max(ratio, screen->devicePixelRatio());
    return std::max(1, static_cast<int>(std::ceil(shownPoints_ * ratio)));
}

void QtArtworkLoader::decodeLater(QByteArray data, int side, std::function<void(std::optional<PixelImage>)> done) {
    queue_.async([scheduler = scheduler_, data = std::move(data), side, done = std::move(done)] {
        auto image = decode(data, side);
        scheduler->post([done, image = std::move(image)] { done(image); });
    });
}

// The path is the player's word, and the player may name a pipe, a device or a huge file: the file system reads
// regular files only, never waits in open() and stops at the cap, and it does so on the queue, never on the main
// thread, which may hold the keyboard and the pointer for an open Ring meanwhile.
void QtArtworkLoader::readLater(std::string path, std::function<void(std::optional<PixelImage>)> done) {
    queue_.async([scheduler = scheduler_, files = files_, path = std::move(path), side = coverPixels(),
                  done = std::move(done)] {
        const FileRead file = files->readAtMost(path, std::size_t(maximumBytes));
        auto image = file.ok() ? decode(QByteArray::fromStdString(file.data), side) : std::nullopt;
        scheduler->post([done, image = std::move(image)] { done(image); });
    });
}

void QtArtworkLoader::load(const std::string& address, std::function<void(std::optional<PixelImage>)> done) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()) return download(address, done);
    if (url.isValid() && url.isLocalFile() && url.host().isEmpty()) return readLater(url.toLocalFile().toStdString(), done);
    scheduler_->post([done = std::move(done)] { done(std::nullopt); });
}

void QtArtworkLoader::download(const std::string& address, std::function<void(std::optional<PixelImage>)> done) {
    if (network_) {
        network_->get(address, maximumBytes, timeoutMilliseconds, [this, done = std::move(done)](auto data) {
            if (!data) return done(std::nullopt);
            decodeLater(std::move(*data), coverPixels(), done);
        });
        return;
    }
    if (unavailable_) return scheduler_->post([done = std::move(done)] { done(std::nullopt); });
    waiting_.emplace_back(address, std::move(done));
    if (loading_) return;
    loading_ = true;
    // Loading the module reads files, which the main thread never waits on: it loads on the queue. A program in a
    // build tree finds it beside itself, an installed one in its library folder.
    const QStringList folders{QCoreApplication::applicationDirPath(), QStringLiteral(ORVANE_MODULE_FOLDER)};
    queue_.async([scheduler = scheduler_, folders, alive = std::weak_ptr<bool>(alive_), this] {
        MakeArtworkDownload* make = nullptr;
        for (const QString& folder : folders) {
            QLibrary module(folder + QLatin1Char('/') + QLatin1String(kArtworkDownloadModule));
            make = reinterpret_cast<MakeArtworkDownload*>(module.resolve(kMakeArtworkDownload));
            if (make) break;
        }
        scheduler->post([alive, this, make] {
            if (alive.lock()) downloadsReady(make);
        });
    });
}

void QtArtworkLoader::downloadsReady(MakeArtworkDownload* make) {
    loading_ = false;
    if (make) network_.reset(make());
    unavailable_ = !network_;
    for (auto& [address, done] : std::exchange(waiting_, {})) download(address, std::move(done));
}

} // namespace orvane::linux_platform
