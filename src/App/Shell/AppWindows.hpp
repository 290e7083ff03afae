#pragma once

#include "App/Shell/ClosedWindowRelease.hpp"
#include "Core/Shell/AppWindowRules.hpp"
#include "Platform/Preferences.hpp"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace orvane {

// The program's own windows (settings, welcome, practice, the feel lab): each is built on demand with its title,
// sizes and placement, and kept, shown again or rebuilt by its reuse rule. What a window shows is handed in when
// it is built, so the same rules serve the real views and stand-ins alike. A window with a frame name keeps its
// frame in the preferences between runs. Main thread only.
class AppWindows {
public:
    // Builds the content of a window; the window takes ownership.
    using Content = std::function<QWidget*()>;

    // Without preferences no window remembers its frame. A window left closed gives its backing store back after
    // `releaseDelayMilliseconds`, or goes whole when its rules discard it, unless `hooks` says it holds input the
    // program has not taken.
    explicit AppWindows(std::shared_ptr<Preferences> preferences = nullptr,
                        int releaseDelayMilliseconds = ClosedWindowRelease::kDelayMilliseconds,
                        ClosedWindowRelease::Hooks hooks = {})
        : preferences_(std::move(preferences)), releaseDelayMilliseconds_(releaseDelayMilliseconds),
          hooks_(std::move(hooks)) {}
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // Shows the window of `kind` in front, building it first when its reuse rule asks; `content` is called only
    // then. Without `content` the window shows its title in place of a view.
    QWidget* open(AppWindowKind kind, const Content& content = {});
    // The window as built, nullptr before the first open (or after a rebuild replaced it, or it was discarded).
    QWidget* window(AppWindowKind kind) const { return windows_[index(kind)]; }
    void close(AppWindowKind kind);

private:
    static std::size_t index(AppWindowKind kind) { return static_cast<std::size_t>(kind); }
    QWidget* build(const AppWindowRules& rules, const Content& content) const;
    static void fitToScreen(QWidget& window);

    std::shared_ptr<Preferences> preferences_;
    int releaseDelayMilliseconds_;
    ClosedWindowRelease::Hooks hooks_;
    std::array<QPointer<QWidget>, 4> windows_;
};

} // namespace orvane
