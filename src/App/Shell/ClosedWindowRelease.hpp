#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace orvane {

// Gives back what a closed window still holds once it has stayed closed for a moment. Closing lets the native
// window go, but the widget keeps its window handle and the backing store it paints into: an image of the whole
// window in shared memory, about 3 MB for the settings window. By default the widgets stay, so showing the window
// again only makes a new backing store and paints. A window that is discarded goes whole instead, widgets and all,
// unless it still holds input the program has not taken; its owner builds it again on the next open. A window shown
// again before the moment is up keeps everything and comes back as quickly as ever. A minimized window is left
// alone. Lives as long as its window.
class ClosedWindowRelease final : public QObject {
public:
    // How long a closed window keeps its backing store, so closing and at once reopening costs nothing more.
    static constexpr int kDelayMilliseconds = 3000;

    enum class Release { backingStore, wholeWindow };
    // What the program adds to a release.
    struct Hooks {
        // Whether the window holds input the program has not taken (typing it refused): such a window is kept.
        std::function<bool(const QWidget&)> holdsInput;
        // Lets go of pictures the program keeps for its windows, drawn again when asked for.
        std::function<void()> forgetPictures;
        // Loads the fonts the Ring draws with again, after every font was let go once no window shows.
        std::function<void()> loadRingFonts;
    };

    explicit ClosedWindowRelease(QWidget& window, int delayMilliseconds = kDelayMilliseconds,
                                 Release release = Release::backingStore, Hooks hooks = {});

    // Called before a window of the program's own is built: the pages of the program's libraries and fonts it
    // holds are noted, unless an earlier window's note still stands. Once every window is closed and given back,
    // the pages the windows brought in since are let go too (the Ring's own were held before and stay).
    static void noteFilePagesBeforeWindows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void release();

    QWidget& window_;
    QTimer pending_;
    Release release_;
    Hooks hooks_;
};

} // namespace orvane
