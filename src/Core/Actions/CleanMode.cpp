#include "Core/Actions/CleanMode.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/EventTap.hpp"

namespace orvane {
namespace {

constexpr std::uint16_t returnKey = 36;
constexpr std::uint16_t keypadEnter = 76;

} // namespace

CleanMode::CleanMode(std::shared_ptr<InputCapture> capture, std::shared_ptr<Scheduler> scheduler,
                     std::shared_ptr<UtilityNotice> notice)
    : inputCapture_(std::move(capture)), scheduler_(std::move(scheduler)), notice_(std::move(notice)) {}

CleanMode::~CleanMode() {
    // Leave the desktop usable; nobody listens any more.
    onChange = nullptr;
    stop();
}

bool CleanMode::start() {
    stop();
    if (!inputCapture_) return false;
    ++*generation_;
    auto capture = inputCapture_->capture([this](const CapturedKey& key) { return takeKey(key); },
                                          [](int, bool, double) { return true; });
    if (!capture.hasKeyboard) return false; // releasing `capture` gives back the pointer, if it was taken
    if (!capture.hasPointer) logLine("Orvane: Clean Mode couldn't take the pointer; another program holds it");
    capture_ = std::move(capture);
    // Input already went back to the apps: the notice and the paused triggers must not say otherwise.
    lost_ = inputCapture_->observeCaptureLost([this] { stop(); });
    if (notice_) notice_->show(noticeText, std::nullopt, static_cast<int>(duration));
    if (onChange) onChange();
    timeout_ = scheduler_->after(duration, [this] { stop(); });
    return true;
}

void CleanMode::stop() {
    timeout_.cancel();
    if (!capture_) return;
    lost_.disconnect();
    capture_.reset(); // ends the grabs
    if (notice_) notice_->hide();
    if (onChange) onChange();
}

bool CleanMode::takeKey(const CapturedKey& key) {
    using namespace event_flags;
    const bool unlocks = key.isDown && (key.keyCode == returnKey || key.keyCode == keypadEnter) &&
                         (key.flags & control) && (key.flags & option);
    if (unlocks) {
        // Ending the capture from inside its own handler would tear down what is calling us; end it on the next
        // turn of the main loop instead.
        scheduler_->post([this, weak = std::weak_ptr<int>(generation_), generation = *generation_] {
            const auto current = weak.lock();
            if (current && *current == generation) stop();
        });
    }
    return true; // every key is swallowed, the unlocking one included
}

} // namespace orvane
