/*
 * Lets the user mark a region of a still desktop picture and turns it into text. start() opens the
 * view, whose finish callback leads to selected(); that closes the view and queues saving and
 * recognition, and the result comes back through the scheduler to read() and then finish(), which
 * runs the handler. view_ being set or reading_ being nonzero marks the two busy phases.
 * Cancelling in either phase goes straight to finish().
 */
#include "UI/Panels/QtRegionTextGrabber.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/TextRecognition/PrivateWorkFolder.hpp"
#include "Platform/Linux/TextRecognition/TesseractTextRecognizer.hpp"
#include "Platform/Linux/X11/XShmScreenBackdrop.hpp"
#include "UI/Panels/QtScreenOverlay.hpp"
#include "UI/Panels/RegionSelectionPainter.hpp"

#include <functional>

namespace orvane::ui {

class QtRegionTextGrabber::View final : public QtScreenOverlay {
public:
    View(linux_platform::XShmScreenBackdrop& screen, std::function<void(std::optional<QImage>)> finish)
        : QtScreenOverlay(screen), finish_(std::move(finish)) {
        const auto [x, y] = pointer();
        follow(x, y);
    }

protected:
    void paintOverlay(QPainter& painter) const override {
        RegionSelectionPainter::paint(painter, pictureImage(), look_);
    }
    void pressed(int x, int y) override {
        anchor_ = {x, y};
        follow(x, y);
    }
    void moved(int x, int y) override { follow(x, y); }
    void released(int x, int y) override {
        // A release without a press seen here can come from a button held down since before the
        // view opened; it ends nothing.
        if (!anchor_) return;
        follow(x, y);
        if (!look_.isDrag) return finish_(std::nullopt);
        const DesktopArea& area = *look_.selection;
        // copy() makes pixels of its own; the picture's go away with the view while the region is
        // still being read.
        finish_(pictureImage().copy(area.x, area.y, area.width, area.height));
    }
    void escaped() override { finish_(std::nullopt); }

private:
    void follow(int x, int y) {
        const RegionSelectionLook before = look_;
        look_ = RegionSelectionLook::make(anchor_, x, y, picture().width, picture().height, mainScreen());
        // Only what changes is painted again: the selections' frames with their size labels, and the hint.
        for (const auto& look : {before, look_}) {
            if (look.selection) {
                const DesktopArea& s = *look.selection;
                // Widened by three pixels a side so a frame on the edge is repainted with it: x
                // 100 and width 50 repaint 97 up to 153.
                refresh({s.x - 3, s.y - 3, s.width + 6, s.height + 6});
                refresh(look.sizeLabel);
            }
            refresh(look.hintFrame);
        }
    }

    std::function<void(std::optional<QImage>)> finish_;
    std::optional<std::pair<int, int>> anchor_;
    RegionSelectionLook look_;
};

QtRegionTextGrabber::QtRegionTextGrabber(std::shared_ptr<Scheduler> scheduler,
                                         std::shared_ptr<linux_platform::XShmScreenBackdrop> screen)
    : scheduler_(std::move(scheduler)), screen_(std::move(screen)),
      self_(std::make_shared<QtRegionTextGrabber*>(this)) {}

// Runs no handler; a result posted later finds self_ gone and is dropped.
QtRegionTextGrabber::~QtRegionTextGrabber() { delete view_.data(); }

RegionTextGrabber::Start QtRegionTextGrabber::start(Done done) {
    if (isRunning()) return Start::couldNotStart;
    // The folder comes first: without a private place for the picture there is no selection.
    std::shared_ptr<linux_platform::PrivateWorkFolder> folder = linux_platform::PrivateWorkFolder::make("orvane-grab-");
    if (!folder) return Start::couldNotStart;
    // Nothing is stored in the members until every step that can fail has passed, so a failed
    // start lets the view and the folder go by themselves.
    auto view = std::make_unique<View>(*screen_, [this](std::optional<QImage> region) { selected(std::move(region)); });
    if (!view->hasPicture()) return Start::couldNotStart;
    folder_ = std::move(folder);
    done_ = std::move(done);
    view_ = view.release();
    view_->present();
    return Start::started;
}

void QtRegionTextGrabber::selected(std::optional<QImage> region) {
    closeView();
    auto folder = std::move(folder_);
    if (!region) {
        folder.reset();
        return finish(std::nullopt);
    }
    // The number tells this reading from later ones: if 1 is cancelled and 2 begins, the late text
    // of 1 does not match and is dropped in read().
    reading_ = ++lastReading_;
    // Takes along all it needs and not `this`, as the object may be gone while the recognizer
    // runs.
    queue_.async([folder = std::move(folder), image = std::move(*region), reading = reading_, scheduler = scheduler_,
                  self = std::weak_ptr(self_)]() mutable {
        std::optional<std::string> text;
        const std::filesystem::path picture = folder->path() / pictureName;
        if (image.save(QString::fromStdString(picture.string()), "PNG")) {
            text = linux_platform::TesseractTextRecognizer::recognize(picture);
        } else {
            logLine("Orvane: the selected region could not be saved for text recognition");
        }
        // The picture is gone before anyone hears of its text.
        folder.reset();
        scheduler->post([self, reading, text = std::move(text)]() mutable {
            if (const auto grabber = self.lock()) (*grabber)->read(reading, std::move(text));
        });
    });
}

void QtRegionTextGrabber::read(std::uint64_t reading, std::optional<std::string> text) {
    if (reading != reading_) return;
    // Cleared before the handler runs, so isRunning() is already false there and it may start
    // again.
    reading_ = 0;
    finish(std::move(text));
}

void QtRegionTextGrabber::cancel() {
    if (view_) {
        closeView();
        folder_.reset();
    }
    // A text still being read is dropped when it arrives.
    reading_ = 0;
    finish(std::nullopt);
}

void QtRegionTextGrabber::closeView() {
    if (!view_) return;
    view_->dismiss();
    // Deleted later: the selection ends inside one of the view's own events.
    view_->deleteLater();
    view_ = nullptr;
}

void QtRegionTextGrabber::finish(std::optional<std::string> text) {
    // Emptied before the call, so the handler runs once and can hand a new one to start() from
    // inside.
    Done done = std::exchange(done_, nullptr);
    if (done) done(std::move(text));
}

bool QtRegionTextGrabber::isRunning() const { return view_ || reading_ != 0; }
bool QtRegionTextGrabber::isSelecting() const { return view_ != nullptr; }
bool QtRegionTextGrabber::holdsInput() const { return view_ && view_->holdsInput(); }
QImage QtRegionTextGrabber::render() const { return view_ ? view_->renderedImage() : QImage(); }
std::filesystem::path QtRegionTextGrabber::workFolder() const { return folder_ ? folder_->path() : std::filesystem::path(); }

} // namespace orvane::ui
