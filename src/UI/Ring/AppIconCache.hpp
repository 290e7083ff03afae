#pragma once

#include "Base/Support/Signal.hpp"
#include "Platform/AppIconLoader.hpp"
#include "Platform/PixelImage.hpp"
#include "UI/Ring/RingViewModel.hpp"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace orvane {

// The icons of apps as the Ring draws them (a Smart Group's app slices, an App Ring's hub), by the name a desktop
// entry gives: an icon theme's name or an image file's path. Finding and reading an icon waits on the disk, and the
// name is any program's word, so the loader does it away from the main thread; the Ring is drawn without an icon
// until it arrives, and again when it has. Each icon is asked for once and kept for every Ring after. Main thread
// only.
class AppIconCache final {
public:
    // Icons are kept this many pixels square: the largest the Ring draws them at twice the scale.
    static constexpr int pixels = 64;

    // The program's one cache: the app children it serves are the program's one table too.
    static AppIconCache& shared();

    // Where icons come from. Held weakly: the loader goes with the platform, this cache lives on. Without one, no
    // icon is shown.
    void setLoader(std::weak_ptr<AppIconLoader> loader) { loader_ = std::move(loader); }

    // The kept icon for `name`; null while it loads, or when there is none.
    std::shared_ptr<const PixelImage> icon(const std::string& name);
    // The kept icons of these children (identifier to icon name); one that loads is left out until it arrives.
    std::map<std::string, std::shared_ptr<const PixelImage>> icons(const std::map<std::string, std::string>& names);
    // Gives `environment` the icons the Ring of `model` shows now: its Smart Groups' app children and its hub's app.
    void fill(RingViewModel::Environment& environment, const RingPresentation& model);
    // Runs after an icon that was asked for arrived.
    [[nodiscard]] Connection observeLoaded(std::function<void()> handler) { return loaded_.connect(std::move(handler)); }

private:
    std::weak_ptr<AppIconLoader> loader_;
    std::map<std::string, std::shared_ptr<const PixelImage>> kept_;
    std::set<std::string> loading_;
    Signal<> loaded_;
};

} // namespace orvane
