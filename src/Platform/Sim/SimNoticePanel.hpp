#pragma once

#include "Platform/NoticePanel.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvane::sim {

// The notice panel of the simulated desktop: what it shows now and every text it was given.
class SimNoticePanel final : public NoticePanel {
public:
    struct Notice {
        std::string text;
        std::optional<Rgb> swatch;
        bool operator==(const Notice&) const = default;
    };

    void show(const std::string& text, const std::optional<Rgb>& swatch) override {
        current_ = Notice{text, swatch};
        shown_.push_back(*current_);
    }
    void hide() override { current_.reset(); }

    // What is on screen; nothing when the panel is hidden.
    const std::optional<Notice>& current() const { return current_; }
    const std::vector<Notice>& shown() const { return shown_; }

private:
    std::optional<Notice> current_;
    std::vector<Notice> shown_;
};

} // namespace orvane::sim
