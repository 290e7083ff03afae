#include "App/Shell/WindowFrameKeeper.hpp"

#include "Core/Shell/SavedWindowFrame.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <vector>

namespace orvane {

namespace {

Rect modelRect(const QRect& r) { return {{double(r.x()), double(r.y())}, double(r.width()), double(r.height())}; }

} // namespace

WindowFrameKeeper::WindowFrameKeeper(QWidget& window, std::shared_ptr<Preferences> preferences, std::string frameName)
    : QObject(&window),
      window_(window),
      preferences_(std::move(preferences)),
      key_(SavedWindowFrame::key(frameName)),
      frame_(window.geometry()) {
    pending_.setSingleShot(true);
    pending_.setInterval(kSaveDelayMilliseconds);
    connect(&pending_, &QTimer::timeout, this, [this] { save(); });
    window.installEventFilter(this);
}

WindowFrameKeeper::~WindowFrameKeeper() {
    // The program may end right after a drag: the last frame is not lost.
    if (pending_.isActive()) save();
}

bool WindowFrameKeeper::restore(const AppWindowRules& rules) {
    std::vector<Rect> visible;
    for (const QScreen* screen : QGuiApplication::screens()) visible.push_back(modelRect(screen->availableGeometry()));
    const auto saved = SavedWindowFrame::usable(preferences_->value(key_), visible);
    if (!saved) return false;
    const Rect fitted = rules.fittedFrame(saved->frame, saved->area);
    window_.setGeometry(static_cast<int>(fitted.origin.x), static_cast<int>(fitted.origin.y),
                        static_cast<int>(fitted.width), static_cast<int>(fitted.height));
    frame_ = window_.geometry();
    return true;
}

bool WindowFrameKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            frame_ = window_.geometry();
            pending_.start();
            break;
        case QEvent::Close:
            frame_ = window_.geometry();
            save();
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowFrameKeeper::save() {
    pending_.stop();
    preferences_->set(key_, SavedWindowFrame::encode(modelRect(frame_)));
}

} // namespace orvane
