#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/ColorSampler.hpp"

#include <QImage>
#include <QPointer>

#include <memory>

namespace orvane::linux_platform {
class XShmScreenBackdrop;
} // namespace orvane::linux_platform

namespace orvane::ui {

// The colour picker of an X desktop: a still picture of the desktop over all of it, with a loupe that follows the
// pointer and magnifies the pixels around it. A click picks the pixel under the pointer as the X server showed it
// when the picker opened; Escape cancels. The app in front keeps the focus throughout.
class QtColorSampler final : public ColorSampler {
public:
    QtColorSampler(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<linux_platform::XShmScreenBackdrop> screen);
    ~QtColorSampler() override;

    // When the desktop cannot be captured the picker does not open and `done` runs with nothing (logged).
    void pick(Done done) override;
    void close() override;

    bool isOpen() const;
    // Whether the open picker holds the pointer and the keyboard.
    bool holdsInput() const;
    // The picker as drawn now; empty when it is closed.
    QImage render() const;

private:
    class View;
    void finish(std::optional<SampledColor> color);

    std::shared_ptr<Scheduler> scheduler_;
    std::shared_ptr<linux_platform::XShmScreenBackdrop> screen_;
    QPointer<View> view_;
    Done done_;
};

} // namespace orvane::ui
