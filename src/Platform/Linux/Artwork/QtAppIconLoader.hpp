#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Platform/AppIconLoader.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Linux/Artwork/IconThemeLookup.hpp"

#include <memory>

namespace orvane::linux_platform {

// App icons from the desktop's icon themes or from the image file a desktop entry names, looked up, read through
// `files` (regular files of at most `maximumBytes`) and decoded with Qt's image reader, all on a queue of its own.
// Made on the main thread once Qt runs, which tells it the icon theme and where themes live.
class QtAppIconLoader final : public AppIconLoader {
public:
    static constexpr std::size_t maximumBytes = 4 * 1024 * 1024;

    // With no places given, the ones Qt reports for this desktop.
    QtAppIconLoader(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<FileSystem> files);
    QtAppIconLoader(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<FileSystem> files,
                    IconThemeLookup::Places places);

    void load(const std::string& name, int pixels, std::function<void(std::optional<PixelImage>)> done) override;

private:
    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<FileSystem> files_;
    // Used on the queue only.
    std::shared_ptr<IconThemeLookup> lookup_;
    ThreadSerialQueue queue_{"app.orvane.app-icons"};
};

} // namespace orvane::linux_platform
