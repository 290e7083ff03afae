/*
 * Puts a notice into a small window of its own that takes neither focus nor clicks. show() hands
 * the text and swatch to the inner window, which sizes itself to them; only then is the position
 * worked out, since centring needs the final size, and the window mapped or moved there. The same
 * window object serves each notice, so a new one replaces the one on screen. render() draws
 * through the same paint step into an image.
 */
#include "UI/Panels/QtNoticePanel.hpp"

#include "UI/Panels/NoticeBubblePainter.hpp"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace orvane::ui {
namespace {

// A longer notice wraps onto more lines rather than running across the screen.
constexpr int kMaxTextWidth = 480;

} // namespace

class QtNoticePanel::View final : public QWidget {
public:
    explicit View(PanelShowThrough::Desktop desktop) : showThrough_(*this, std::move(desktop)) {
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                       Qt::WindowTransparentForInput | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_X11DoNotAcceptFocus);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        setFont(NoticeBubblePainter::font(font()));
    }

    // The size is fixed before the outline is taken, since rect() has to be the new one already.
    void setContent(const std::string& text, const std::optional<Rgb>& swatch, int maxTextWidth) {
        text_ = QString::fromStdString(text);
        swatch_ = swatch;
        setFixedSize(NoticeBubblePainter::size(text_, swatch_.has_value(), font(), maxTextWidth));
        showThrough_.setOutline(NoticeBubblePainter::outline(QRectF(rect())));
        update();
    }

    // Shows the panel at `at`, or moves it there.
    void showAt(QPoint at) {
        showThrough_.place(QRect(at, size()));
        if (!isVisible()) {
            // Only a hidden panel is prepared, before it maps; an open one that gets a new notice
            // is just moved and repainted.
            showThrough_.prepare();
            show();
        }
        raise();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        showThrough_.paintGround(painter);
        paint(painter);
    }

    // Draws the bubble without the ground behind it, so render() gets it on transparency.
    void paint(QPainter& painter) const {
        std::optional<QColor> swatch;
        if (swatch_) swatch = QColor::fromRgbF(float(swatch_->red), float(swatch_->green), float(swatch_->blue));
        NoticeBubblePainter::paint(painter, QRectF(rect()), text_, swatch, font());
    }

private:
    QString text_;
    std::optional<Rgb> swatch_;
    PanelShowThrough showThrough_;
};

QtNoticePanel::QtNoticePanel(PanelShowThrough::Desktop desktop) : view_(std::make_unique<View>(std::move(desktop))) {}
QtNoticePanel::~QtNoticePanel() = default;

void QtNoticePanel::show(const std::string& text, const std::optional<Rgb>& swatch) {
    const auto* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : kMaxTextWidth;
    // Three quarters of the screen, at most 480: a screen 1920 wide gives 480, one 600 wide gives
    // 450, and with no screen 480 * 3 / 4 is 360.
    view_->setContent(text, swatch, std::clamp(screenWidth * 3 / 4, 1, kMaxTextWidth));
    QPoint at = view_->pos();
    if (screen) {
        // Centred across, and a little above the middle, where a glance at the screen finds it.
        const QRect area = screen->geometry();
        // A 300 × 60 panel on a 1920 × 1080 screen at the origin lands at 810, 408.
        at = {area.x() + (area.width() - view_->width()) / 2, area.y() + (area.height() - view_->height()) * 2 / 5};
    }
    view_->showAt(at);
}

void QtNoticePanel::hide() { view_->hide(); }

QImage QtNoticePanel::render() const {
    QImage image(view_->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view_->paint(painter);
    return image;
}

bool QtNoticePanel::isVisible() const { return view_->isVisible(); }
QRect QtNoticePanel::geometry() const { return view_->geometry(); }

} // namespace orvane::ui
