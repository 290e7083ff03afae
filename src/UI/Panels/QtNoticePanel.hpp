#pragma once

#include "Platform/NoticePanel.hpp"
#include "UI/Panels/PanelShowThrough.hpp"

#include <QImage>
#include <QWidget>

#include <memory>

namespace orvane::ui {

// The notice as a Qt window: a small rounded dark panel with its whole text (after a colour swatch when there is
// one), wrapped onto more lines when it is long, centred a little above the middle of the main screen. It is a tooltip-type window, so the window manager
// never gives it the focus, shows it on every desktop and over full-screen windows, and clicks pass through it.
// Without a compositing manager it is cut to its rounded outline and drawn over the desktop captured as it maps, so
// its corners and its faint see-through show the desktop, not black.
class QtNoticePanel final : public NoticePanel {
public:
    explicit QtNoticePanel(PanelShowThrough::Desktop desktop = {});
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
