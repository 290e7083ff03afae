#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"
#include "Platform/RegionTextGrabber.hpp"

#include <QImage>
#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace orvane::linux_platform {
class PrivateWorkFolder;
class XShmScreenBackdrop;
} // namespace orvane::linux_platform

namespace orvane::ui {

// The region text grabber of an X desktop: a still picture of the desktop over all of it, on which the user drags a
// rectangle (Escape, or a click without a drag, cancels). The region is saved as a picture in a private work folder
// and read there with the text recognizer on a queue of its own; the folder is removed once the text was read,
// whatever happened. The app in front keeps the focus throughout.
class QtRegionTextGrabber final : public RegionTextGrabber {
public:
    // The picture's name inside the work folder.
    static constexpr const char* pictureName = "selection.png";

    QtRegionTextGrabber(std::shared_ptr<Scheduler> scheduler,
                        std::shared_ptr<linux_platform::XShmScreenBackdrop> screen);
    ~QtRegionTextGrabber() override;

    // `couldNotStart` while a selection is open or its text is being read, when the desktop cannot be captured or
    // the work folder cannot be made.
    Start start(Done done) override;
    bool isRunning() const override;
    // Closes an open selection, or drops the text still being read; either way the handler runs with nothing.
    void cancel() override;

    // Whether a selection is on screen, and whether it holds the pointer and the keyboard.
    bool isSelecting() const;
    bool holdsInput() const;
    // The selection as drawn now; empty when none is open.
    QImage render() const;
    // The work folder of the selection on screen (empty when none is open).
    std::filesystem::path workFolder() const;

private:
    class View;
    void selected(std::optional<QImage> region);
    void read(std::uint64_t reading, std::optional<std::string> text);
    void closeView();
    void finish(std::optional<std::string> text);

    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<linux_platform::XShmScreenBackdrop> screen_;
    QPointer<View> view_;
    std::shared_ptr<linux_platform::PrivateWorkFolder> folder_;
    Done done_;
    // The recognition whose text is still awaited; 0 when none is.
    std::uint64_t reading_ = 0;
    std::uint64_t lastReading_ = 0;
    // Tells the results of the queue whether this object still exists.
    std::shared_ptr<QtRegionTextGrabber*> self_;
    ThreadSerialQueue queue_{"app.orvane.textRecognition"};
};

} // namespace orvane::ui
