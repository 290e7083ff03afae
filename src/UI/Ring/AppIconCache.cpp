/*
 * Answers icon requests from memory and starts a load on the first miss. A name moves from
 * `loading_` to `kept_` when its load reports back, and observers of `loaded_` can then ask again.
 */
#include "UI/Ring/AppIconCache.hpp"

#include "Core/Actions/SmartGroups.hpp"

namespace orvane {

AppIconCache& AppIconCache::shared() {
    static AppIconCache* cache = new AppIconCache; // lives as long as the program, past every Ring
    return *cache;
}

std::shared_ptr<const PixelImage> AppIconCache::icon(const std::string& name) {
    if (name.empty()) return nullptr;
    if (const auto found = kept_.find(name); found != kept_.end()) return found->second;
    const auto loader = loader_.lock();
    // The loader is tested first, so a name asked for without one is not marked as loading and can
    // be tried again later. A failed insert means a load is already under way.
    if (!loader || !loading_.insert(name).second) return nullptr;
    loader->load(name, pixels, [this, name](std::optional<PixelImage> image) {
        loading_.erase(name);
        // A name without an icon is kept as none, so it is looked for once.
        auto& kept = kept_[name];
        if (image) kept = std::make_shared<const PixelImage>(std::move(*image));
        if (kept) loaded_.emit();
    });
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
    // Without a hub, `hubIcon` keeps its value, whereas `appIcons` is always replaced.
    if (const auto& hub = model.hub().get()) environment.hubIcon = icon(hub->icon);
}

} // namespace orvane
