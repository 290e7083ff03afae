#include "UI/Ring/AppIconCache.hpp"

#include "Core/Actions/SmartGroups.hpp"

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <cstring>

namespace orvane {

namespace {

// Where desktop entries' bare icon names point when the theme has no such icon (and names with an extension).
constexpr const char* kPixmapFolder = "/usr/share/pixmaps/";

QIcon findIcon(const QString& name) {
    if (QFileInfo(name).isAbsolute()) return QFileInfo::exists(name) ? QIcon(name) : QIcon();
    if (QIcon themed = QIcon::fromTheme(name); !themed.isNull()) return themed;
    for (const char* suffix : {"", ".png", ".svg", ".xpm"}) {
        const QString path = QLatin1String(kPixmapFolder) + name + QLatin1String(suffix);
        if (QFileInfo(path).isFile()) return QIcon(path);
    }
    return {};
}

} // namespace

AppIconCache& AppIconCache::shared() {
    static AppIconCache* cache = new AppIconCache; // lives as long as the program, past every Ring
    return *cache;
}

std::shared_ptr<const PixelImage> AppIconCache::load(const std::string& name) {
    const QIcon icon = findIcon(QString::fromStdString(name));
    if (icon.isNull()) return nullptr;
    QImage image = icon.pixmap(pixels, pixels).toImage();
    if (image.isNull()) return nullptr;
    // Drawn in a square: an icon that is not square is centred in one.
    if (image.width() != pixels || image.height() != pixels) {
        QImage square(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        square.fill(Qt::transparent);
        const QImage scaled = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter(&square).drawImage((pixels - scaled.width()) / 2, (pixels - scaled.height()) / 2, scaled);
        image = square;
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto out = std::make_shared<PixelImage>(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(&out->pixels[std::size_t(y) * image.width()], image.constScanLine(y),
                    std::size_t(image.width()) * sizeof(std::uint32_t));
    }
    return out;
}

std::shared_ptr<const PixelImage> AppIconCache::icon(const std::string& name) {
    if (name.empty()) return nullptr;
    if (const auto found = kept_.find(name); found != kept_.end()) return found->second;
    if (pending_.empty()) QTimer::singleShot(0, this, [this] { loadPending(); });
    pending_.insert(name);
    return nullptr;
}

std::map<std::string, std::shared_ptr<const PixelImage>>
AppIconCache::icons(const std::map<std::string, std::string>& names) {
    std::map<std::string, std::shared_ptr<const PixelImage>> out;
    for (const auto& [id, name] : names) {
        if (auto image = icon(name)) out.emplace(id, std::move(image));
    }
    return out;
}

void AppIconCache::fill(RingViewModel::Environment& environment, const RingPresentation& model) {
    environment.appIcons = icons(SmartGroups::icons());
    if (const auto& hub = model.hub().get()) environment.hubIcon = icon(hub->icon);
}

void AppIconCache::loadPending() {
    const std::set<std::string> names = std::move(pending_);
    pending_.clear();
    bool found = false;
    for (const std::string& name : names) {
        // A name without an icon is kept as none, so it is looked for once.
        auto image = load(name);
        found = found || image;
        kept_[name] = std::move(image);
    }
    if (found) loaded_.emit();
}

} // namespace orvane
