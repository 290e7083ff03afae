#pragma once

#include "Base/Math/Rect.hpp"
#include "Base/Math/Size.hpp"

#include <optional>
#include <string>

namespace orvane {

// The program's own windows.
enum class AppWindowKind { settings, welcome, practice, feelLab };

// When opening a window builds a new one instead of showing the one already built.
enum class WindowReuse {
    keep,           // built once; closing hides it and the next open shows it again
    keepWhileShown, // shown again only while visible or minimized; once closed, the next open starts afresh
    rebuild,        // every open replaces the window
};

// How each window is made: title, first content size, minimum content size, reuse and placement.
struct AppWindowRules {
    std::string title;
    Size contentSize;
    std::optional<Size> minimumSize;
    WindowReuse reuse = WindowReuse::keep;
    bool minimizable = true;
    // Moved and shrunk into its screen's visible area after it is placed.
    bool fitsToScreen = false;
    // Where an earlier run's frame is kept, when the window remembers it.
    std::string frameName;
    // Takes the keyboard when it first comes on screen: the window the user is expected to type in.
    bool takesFocus = false;
    // Left closed for a moment, the window is taken down whole and the next open builds it again: for a window
    // whose content is read afresh from what outlives it, and heavy enough that keeping it costs.
    bool discardedWhenClosed = false;

    // Room for a window's title bar and borders around its content, which are not known before it is first shown.
    static constexpr Size kFrameAllowance{16, 48};

    static AppWindowRules of(AppWindowKind kind);

    // The content size `wanted` on a screen whose visible area is `visible`: shrunk so that the window with its
    // title bar and borders fits, never below the minimum size.
    Size fittedSize(Size wanted, Size visible) const;
    // The size a new window first takes on a screen whose visible area is `visible`: its content size, fitted.
    Size firstSize(Size visible) const;
    // A content frame an earlier run kept (screen pixels, y down), on a screen whose visible area is `visible`,
    // which may be smaller than the screen it was kept on: its size fitted, then moved just far enough that the
    // window with its title bar and borders lies inside the area.
    Rect fittedFrame(const Rect& frame, const Rect& visible) const;

    // Whether an open must build a new window, given whether one exists and whether it is visible or minimized.
    static bool mustBuild(WindowReuse reuse, bool exists, bool shownOrMinimized);
};

} // namespace orvane
