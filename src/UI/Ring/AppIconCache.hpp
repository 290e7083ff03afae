#pragma once

#include "Core/Support/Signal.hpp"
#include "Platform/PixelImage.hpp"
#include "UI/Ring/RingViewModel.hpp"

#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace orvane {

// The icons of apps as the Ring draws them (a Smart Group's app slices, an App Ring's hub), from the icon theme by
// the name a desktop entry gives, or from an image file when the entry names one by its path. Finding an icon the
// first time reads the theme's folders and decodes a file, which costs more than a frame may: an icon not kept yet
// is loaded on a later turn of the event loop, after the frame that asked for it, and kept for every Ring after.
// Main thread only.
class AppIconCache final : public QObject {
public:
    // Icons are kept this many pixels square: the largest the Ring draws them at twice the scale.
    static constexpr int pixels = 64;

    // The program's one cache: the app children it serves are the program's one table too.
    static AppIconCache& shared();

    // The kept icon for `name` (a theme name or an absolute path); null while it loads, or when there is none.
    std::shared_ptr<const PixelImage> icon(const std::string& name);
    // The kept icons of these children (identifier to icon name); one that loads is left out until it arrives.
    std::map<std::string, std::shared_ptr<const PixelImage>> icons(const std::map<std::string, std::string>& names);
    // Gives `environment` the icons the Ring of `model` shows now: its Smart Groups' app children and its hub's app.
    void fill(RingViewModel::Environment& environment, const RingPresentation& model);
    // Runs after icons that were asked for arrived.
    [[nodiscard]] Connection observeLoaded(std::function<void()> handler) { return loaded_.connect(std::move(handler)); }

    // Finds and decodes one icon now: null when the theme has no such icon and no such image file exists.
    static std::shared_ptr<const PixelImage> load(const std::string& name);

private:
    void loadPending();

    std::map<std::string, std::shared_ptr<const PixelImage>> kept_;
    std::set<std::string> pending_;
    Signal<> loaded_;
};

} // namespace orvane
