#pragma once

#include "Core/Shell/AppWindowRules.hpp"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

namespace orvane {

// The program's own windows (settings, welcome, practice, the feel lab): each is built on demand with its title,
// sizes and placement, and kept, shown again or rebuilt by its reuse rule. What a window shows is handed in when
// it is built, so the same rules serve the real views and stand-ins alike. Main thread only.
class AppWindows {
public:
    // Builds the content of a window; the window takes ownership.
    using Content = std::function<QWidget*()>;

    AppWindows() = default;
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    // Shows the window of `kind` in front, building it first when its reuse rule asks; `content` is called only
    // then. Without `content` the window shows its title in place of a view.
    QWidget* open(AppWindowKind kind, const Content& content = {});
    // The window as built, nullptr before the first open (or after a rebuild replaced it).
    QWidget* window(AppWindowKind kind) const { return windows_[index(kind)]; }
    void close(AppWindowKind kind);

private:
    static std::size_t index(AppWindowKind kind) { return static_cast<std::size_t>(kind); }
    static QWidget* build(const AppWindowRules& rules, const Content& content);
    static void fitToScreen(QWidget& window);

    std::array<QPointer<QWidget>, 4> windows_;
};

} // namespace orvane
