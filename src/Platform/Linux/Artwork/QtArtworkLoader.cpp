#include "Platform/Linux/Artwork/QtArtworkLoader.hpp"

#include "Platform/Linux/Artwork/PictureDecoding.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace orvane::linux_platform {

QtArtworkLoader::QtArtworkLoader(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<FileSystem> files)
    : scheduler_(std::move(scheduler)), files_(std::move(files)) {}

QtArtworkLoader::~QtArtworkLoader() = default;

std::optional<PixelImage> QtArtworkLoader::decode(const QByteArray& data) {
    const QImage image = decodePicture(data);
    if (image.isNull()) return std::nullopt;
    return pixelImage(image);
}

void QtArtworkLoader::decodeLater(QByteArray data, std::function<void(std::optional<PixelImage>)> done) {
    queue_.async([scheduler = scheduler_, data = std::move(data), done = std::move(done)] {
        auto image = decode(data);
        scheduler->post([done, image = std::move(image)] { done(image); });
    });
}

// The path is the player's word, and the player may name a pipe, a device or a huge file: the file system reads
// regular files only, never waits in open() and stops at the cap, and it does so on the queue, never on the main
// thread, which may hold the keyboard and the pointer for an open Ring meanwhile.
void QtArtworkLoader::readLater(std::string path, std::function<void(std::optional<PixelImage>)> done) {
    queue_.async([scheduler = scheduler_, files = files_, path = std::move(path), done = std::move(done)] {
        const FileRead file = files->readAtMost(path, std::size_t(maximumBytes));
        auto image = file.ok() ? decode(QByteArray::fromStdString(file.data)) : std::nullopt;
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
    QNetworkRequest request(QUrl(QString::fromStdString(address)));
    request.setTransferTimeout(timeoutMilliseconds);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // Made for the first download only: the manager takes most of a megabyte, and most runs download nothing.
    if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
    QNetworkReply* reply = network_->get(request);
    // Redirects stay on https; anything else ends the download.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (target.scheme() == QLatin1String("https")) {
            Q_EMIT reply->redirectAllowed();
        } else {
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maximumBytes) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, done = std::move(done)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) return done(std::nullopt);
        decodeLater(reply->read(maximumBytes), done);
    });
}

} // namespace orvane::linux_platform
