#pragma once

#include "Platform/PixelImage.hpp"
#include "Platform/ScreenBackdrop.hpp"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace orvane::linux_platform {
class XShmScreenBackdrop;
} // namespace orvane::linux_platform

namespace orvane::ui {

// A window over the whole desktop that shows a still picture of it, taken from the X server just before it opens,
// and takes the pointer and the keyboard while it is open, without ever taking the focus from the app in front (it
// is a window the window manager never sees, and keys come through a grab): the base of the colour picker and the
// region selection. Positions reach the subclass in the picture's pixels.
class QtScreenOverlay : public QWidget {
public:
    // How often, and how many times, the grabs are tried while the window is being mapped or another client still
    // holds a grab of its own.
    static constexpr int grabRetryMilliseconds = 20;
    static constexpr int grabAttempts = 50;

    // Captures the desktop; see hasPicture().
    explicit QtScreenOverlay(linux_platform::XShmScreenBackdrop& screen);
    ~QtScreenOverlay() override;

    // Whether the desktop could be captured (logged when not); without a picture the overlay must not open.
    bool hasPicture() const { return !picture_.pixels.empty(); }
    const PixelImage& picture() const { return picture_; }
    // The main screen, in the picture's pixels.
    DesktopArea mainScreen() const;

    // Puts the window on screen and takes the pointer and the keyboard as soon as the server lets it.
    void present();
    // Gives the pointer and the keyboard back and takes the window off screen.
    void dismiss();
    // Whether the window is on screen with both grabs held.
    bool holdsInput() const { return holdsKeyboard_ && holdsPointer_; }
    // The window as drawn, at the picture's size.
    QImage renderedImage() const;

protected:
    // Draws in the picture's pixels; the picture itself is `pictureImage()`.
    virtual void paintOverlay(QPainter& painter) const = 0;
    virtual void pressed(int x, int y) = 0;
    virtual void moved(int x, int y) = 0;
    virtual void released(int x, int y) = 0;
    virtual void escaped() = 0;
    // Where the pointer is now, in the picture's pixels.
    std::pair<int, int> pointer() const;
    // The picture for drawing; shares the pixels of `picture()`.
    const QImage& pictureImage() const { return image_; }
    // Repaints an area given in the picture's pixels.
    void refresh(const DesktopArea& area);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tryGrabs();
    std::pair<int, int> toPixel(const QPointF& local) const;

    PixelImage picture_;
    QImage image_;
    double scale_ = 1;
    QTimer grabRetry_;
    int attemptsLeft_ = 0;
    bool holdsKeyboard_ = false;
    bool holdsPointer_ = false;
};

} // namespace orvane::ui
