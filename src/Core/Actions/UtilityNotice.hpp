#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Platform/NoticePanel.hpp"

#include <memory>
#include <optional>
#include <string>

namespace orvane {

// The program's one transient notice: a message in the middle of the screen for a few seconds. A new notice
// replaces the one on screen, and the old one's timer can no longer hide it. Main thread only.
class UtilityNotice {
public:
    // `panel` may be null (no display): notices then go nowhere.
    UtilityNotice(std::shared_ptr<NoticePanel> panel, std::shared_ptr<Scheduler> scheduler)
        : panel_(std::move(panel)), scheduler_(std::move(scheduler)) {}

    void show(const std::string& text, const std::optional<Rgb>& swatch, int seconds);
    void hide();
    bool isShowing() const { return showing_; }

private:
    std::shared_ptr<NoticePanel> panel_;
    std::shared_ptr<Scheduler> scheduler_;
    ScopedTask dismiss_;
    bool showing_ = false;
};

} // namespace orvane
