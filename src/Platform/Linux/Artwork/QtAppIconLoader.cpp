#include "Platform/Linux/Artwork/QtAppIconLoader.hpp"

#include "Platform/Linux/Artwork/PictureDecoding.hpp"

#include <QIcon>
#include <QPainter>

namespace orvane::linux_platform {

namespace {

IconThemeLookup::Places desktopPlaces() {
    IconThemeLookup::Places places;
    places.theme = QIcon::themeName().toStdString();
    // Qt's own resources (":/icons") are no folders on disk.
    for (const QString& folder : QIcon::themeSearchPaths()) {
        if (folder.startsWith(QLatin1Char('/'))) places.themes.emplace_back(folder.toStdString());
    }
    for (const QString& folder : QIcon::fallbackSearchPaths()) {
        if (folder.startsWith(QLatin1Char('/'))) places.pixmaps.emplace_back(folder.toStdString());
    }
    places.pixmaps.emplace_back("/usr/share/pixmaps");
    return places;
}

// The icon at `path`, `pixels` square, when it is a picture.
std::optional<PixelImage> iconFrom(FileSystem& files, const std::filesystem::path& path, int pixels) {
    const FileRead file = files.readAtMost(path, QtAppIconLoader::maximumBytes);
    if (!file.ok()) return std::nullopt;
    QImage image = decodePicture(QByteArray::fromStdString(file.data), pixels);
    if (image.isNull()) return std::nullopt;
    // Drawn in a square: an icon of another size or shape is scaled into one and centred.
    if (image.width() != pixels || image.height() != pixels) {
        QImage square(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        square.fill(Qt::transparent);
        const QImage scaled = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter(&square).drawImage((pixels - scaled.width()) / 2, (pixels - scaled.height()) / 2, scaled);
        image = square;
    }
    return pixelImage(image);
}

} // namespace

QtAppIconLoader::QtAppIconLoader(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<FileSystem> files)
    : QtAppIconLoader(std::move(scheduler), std::move(files), desktopPlaces()) {}

QtAppIconLoader::QtAppIconLoader(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<FileSystem> files,
                                 IconThemeLookup::Places places)
    : scheduler_(std::move(scheduler)), files_(files),
      lookup_(std::make_shared<IconThemeLookup>(std::move(files), std::move(places))) {}

// The name is a desktop entry's word: the path it gives may be a pipe, a device or a huge file, and a theme may hold
// the same. The lookup and the read happen on the queue, never on the main thread, which may hold the keyboard and
// the pointer for an open Ring meanwhile.
void QtAppIconLoader::load(const std::string& name, int pixels, std::function<void(std::optional<PixelImage>)> done) {
    queue_.async([scheduler = scheduler_, files = files_, lookup = lookup_, name, pixels, done = std::move(done)] {
        std::optional<PixelImage> icon;
        const std::filesystem::path named(name);
        const auto path = named.is_absolute() ? std::optional(named) : lookup->find(name, pixels);
        if (path && pixels > 0) icon = iconFrom(*files, *path, pixels);
        scheduler->post([done, icon = std::move(icon)] { done(icon); });
    });
}

} // namespace orvane::linux_platform
