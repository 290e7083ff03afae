/*
 * Shows a still picture of the desktop with a loupe and answers with one colour or with nothing.
 * pick() builds a View, whose pointer events move the loupe through follow(); a release or Escape
 * calls back into the sampler's finish(), which closes the view before it answers. done_ and view_
 * are set together once a picture exists, and close() clears both.
 */
#include "UI/Panels/QtColorSampler.hpp"

#include "Platform/Linux/X11/XShmScreenBackdrop.hpp"
#include "UI/Panels/ColorLoupePainter.hpp"
#include "UI/Panels/QtScreenOverlay.hpp"

#include <functional>

namespace orvane::ui {

class QtColorSampler::View final : public QtScreenOverlay {
public:
    View(linux_platform::XShmScreenBackdrop& screen, std::function<void(std::optional<SampledColor>)> finish)
        : QtScreenOverlay(screen), finish_(std::move(finish)) {
        const auto [x, y] = pointer();
        follow(x, y);
    }

protected:
    void paintOverlay(QPainter& painter) const override { ColorLoupePainter::paint(painter, pictureImage(), look_); }
    void pressed(int x, int y) override {
        pressed_ = true;
        follow(x, y);
    }
    void moved(int x, int y) override { follow(x, y); }
    // The pick happens when the button comes up, so the release never reaches the window below.
    void released(int x, int y) override {
        // A release counts only after a press seen by this view, so a button already held down
        // when the picker opened picks nothing.
        if (!pressed_) return;
        follow(x, y);
        finish_(ColorLoupeLook::color(picture().at(look_.pointerX, look_.pointerY)));
    }
    void escaped() override { finish_(std::nullopt); }

private:
    void follow(int x, int y) {
        const ColorLoupeLook before = look_;
        look_ = ColorLoupeLook::make(x, y, picture().width, picture().height);
        // Both places are redrawn, the old one to wipe the loupe and the new one to draw it, each
        // with a margin of 4 on every side, hence the 8 added to width and height.
        for (const auto& look : {before, look_}) {
            refresh({look.loupe.x - 4, look.loupe.y - 4, ColorLoupeLook::blockWidth + 8,
                     ColorLoupeLook::blockHeight + 8});
        }
    }

    std::function<void(std::optional<SampledColor>)> finish_;
    ColorLoupeLook look_;
    bool pressed_ = false;
};

QtColorSampler::QtColorSampler(std::shared_ptr<Scheduler> scheduler,
                               std::shared_ptr<linux_platform::XShmScreenBackdrop> screen)
    : scheduler_(std::move(scheduler)), screen_(std::move(screen)) {}

QtColorSampler::~QtColorSampler() { delete view_.data(); }

void QtColorSampler::pick(Done done) {
    close();
    auto view = std::make_unique<View>(*screen_, [this](std::optional<SampledColor> color) { finish(color); });
    if (!view->hasPicture()) {
        // Posted rather than called, so the callback does not run inside pick().
        scheduler_->post([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    done_ = std::move(done);
    view_ = view.release();
    view_->present();
}

void QtColorSampler::close() {
    // Closing from outside drops the callback without an answer.
    done_ = nullptr;
    if (!view_) return;
    view_->dismiss();
    // Deleted later: close() may come from inside one of the view's own events.
    view_->deleteLater();
    view_ = nullptr;
}

void QtColorSampler::finish(std::optional<SampledColor> color) {
    // Taken out first because close() clears done_; called last, the callback finds the picker
    // closed and may start another pick.
    Done done = std::exchange(done_, nullptr);
    close();
    if (done) done(color);
}

bool QtColorSampler::isOpen() const { return view_ != nullptr; }
bool QtColorSampler::holdsInput() const { return view_ && view_->holdsInput(); }
QImage QtColorSampler::render() const { return view_ ? view_->renderedImage() : QImage(); }

} // namespace orvane::ui
