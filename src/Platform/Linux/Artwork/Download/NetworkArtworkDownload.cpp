/*
 * Starts a network request per call and hands the body to a callback. The redirect and size
 * handlers stop a download by aborting its reply, which makes it finish with an error, so the
 * finished handler is the one place that calls done, once for success and failure alike.
 */
#include "Platform/Linux/Artwork/ArtworkDownload.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace orvane::linux_platform {
namespace {

class NetworkArtworkDownload final : public ArtworkDownload {
public:
    void get(const std::string& address, qint64 maximumBytes, int timeoutMilliseconds,
             std::function<void(std::optional<QByteArray>)> done) override {
        QNetworkRequest request(QUrl(QString::fromStdString(address)));
        request.setTransferTimeout(timeoutMilliseconds);
        // Under this policy a redirect is followed only after redirectAllowed is emitted, which
        // gives the handler below its say.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply* reply = network_.get(request);
        // Redirects stay on https; anything else ends the download.
        QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
            if (target.scheme() == QLatin1String("https")) {
                Q_EMIT reply->redirectAllowed();
            } else {
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maximumBytes](qint64 received, qint64) {
            if (received > maximumBytes) reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, maximumBytes, done = std::move(done)] {
            // Deleted later, because the reply is still emitting the signal that runs this
            // handler.
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError) return done(std::nullopt);
            done(reply->read(maximumBytes));
        });
    }

private:
    // Goes with its downloads, none of which finishes after it.
    QNetworkAccessManager network_;
};

} // namespace
} // namespace orvane::linux_platform

// C linkage keeps the symbol unmangled, so it can be looked up by the text in
// kMakeArtworkDownload.
extern "C" __attribute__((visibility("default"))) orvane::linux_platform::ArtworkDownload* orvane_make_artwork_download() {
    return new orvane::linux_platform::NetworkArtworkDownload();
}
