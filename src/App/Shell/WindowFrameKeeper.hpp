#pragma once

#include "Core/Shell/AppWindowRules.hpp"
#include "Platform/Preferences.hpp"

#include <QObject>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace orvane {

// Keeps a window's frame in the preferences under the window's frame name, so the next run opens it where the
// user left it: the frame is written a moment after the window stops moving or resizing, and at once when it
// closes. A saved frame that is damaged or lies off every screen is ignored. Lives as long as its window.
class WindowFrameKeeper final : public QObject {
public:
    // How long after the last move or resize the frame is written, so a drag writes once.
    static constexpr int kSaveDelayMilliseconds = 500;

    WindowFrameKeeper(QWidget& window, std::shared_ptr<Preferences> preferences, std::string frameName);
    ~WindowFrameKeeper() override;

    // Puts back the frame an earlier run saved, fitted by `rules` to the visible area of the screen it lies on (a
    // smaller screen than it was saved on, say); false when there is none that can be used.
    bool restore(const AppWindowRules& rules);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save();

    QWidget& window_;
    std::shared_ptr<Preferences> preferences_;
    std::string key_;
    QRect frame_;
    QTimer pending_;
};

} // namespace orvane
