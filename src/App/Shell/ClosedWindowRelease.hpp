#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>

namespace orvane {

// Gives back what a closed window still holds for the display once it has stayed closed for a moment. Closing lets
// the native window go, but the widget keeps its window handle and the backing store it paints into: an image of
// the whole window in shared memory, about 3 MB for the settings window. The widgets stay, so showing the window
// again only makes a new backing store and paints; a window shown again before the moment is up keeps its backing
// store and comes back as quickly as ever. A minimized window is left alone. Lives as long as its window.
class ClosedWindowRelease final : public QObject {
public:
    // How long a closed window keeps its backing store, so closing and at once reopening costs nothing more.
    static constexpr int kDelayMilliseconds = 3000;

    explicit ClosedWindowRelease(QWidget& window, int delayMilliseconds = kDelayMilliseconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void release();

    QWidget& window_;
    QTimer pending_;
};

} // namespace orvane
