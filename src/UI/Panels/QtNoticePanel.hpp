#pragma once

#include "Platform/NoticePanel.hpp"

#include <QImage>
#include <QWidget>

#include <memory>

namespace orvane::ui {

// The notice as a Qt window: a small rounded dark panel with its whole text (after a colour swatch when there is
// one), wrapped onto more lines when it is long, centred a little above the middle of the main screen. It is a tooltip-type window, so the window manager
// never gives it the focus, shows it on every desktop and over full-screen windows, and clicks pass through it.
class QtNoticePanel final : public NoticePanel {
public:
    QtNoticePanel();
    ~QtNoticePanel() override;

    void show(const std::string& text, const std::optional<Rgb>& swatch) override;
    void hide() override;

    // The panel as drawn, for looking at it without a screen.
    QImage render() const;
    bool isVisible() const;
    QRect geometry() const;

private:
    class View;
    std::unique_ptr<View> view_;
};

} // namespace orvane::ui
