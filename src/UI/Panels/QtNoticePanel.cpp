#include "UI/Panels/QtNoticePanel.hpp"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace orvane::ui {
namespace {

constexpr int insetTop = 12;
constexpr int insetLeft = 16;
constexpr int insetBottom = 12;
constexpr int insetRight = 16;
constexpr int swatchSize = 20;
constexpr int swatchRadius = 6;
constexpr int spacing = 8;
constexpr int cornerRadius = 10;
constexpr int fontPoints = 13;

} // namespace

class QtNoticePanel::View final : public QWidget {
public:
    View() {
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                       Qt::WindowTransparentForInput | Qt::WindowStaysOnTopHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_X11DoNotAcceptFocus);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        QFont font = this->font();
        font.setPointSize(fontPoints);
        font.setWeight(QFont::Medium);
        setFont(font);
    }

    void setContent(const std::string& text, const std::optional<Rgb>& swatch) {
        text_ = QString::fromStdString(text);
        swatch_ = swatch;
        const QFontMetrics metrics(font());
        const int textWidth = metrics.horizontalAdvance(text_);
        const int contentHeight = std::max(metrics.height(), swatch_ ? swatchSize : 0);
        const int swatchWidth = swatch_ ? swatchSize + spacing : 0;
        setFixedSize(insetLeft + swatchWidth + textWidth + insetRight, insetTop + contentHeight + insetBottom);
        update();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paint(painter);
    }

    void paint(QPainter& painter) const {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(background, QColor(30, 30, 32, 235));
        const int contentHeight = height() - insetTop - insetBottom;
        int x = insetLeft;
        if (swatch_) {
            QPainterPath swatchPath;
            swatchPath.addRoundedRect(QRectF(x, insetTop + (contentHeight - swatchSize) / 2.0, swatchSize, swatchSize),
                                      swatchRadius, swatchRadius);
            painter.fillPath(swatchPath, QColor::fromRgbF(float(swatch_->red), float(swatch_->green),
                                                          float(swatch_->blue)));
            x += swatchSize + spacing;
        }
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(QRect(x, insetTop, width() - x - insetRight, contentHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         text_);
    }

private:
    QString text_;
    std::optional<Rgb> swatch_;
};

QtNoticePanel::QtNoticePanel() : view_(std::make_unique<View>()) {}
QtNoticePanel::~QtNoticePanel() = default;

void QtNoticePanel::show(const std::string& text, const std::optional<Rgb>& swatch) {
    view_->setContent(text, swatch);
    if (const auto* screen = QGuiApplication::primaryScreen()) {
        // Centred across, and a little above the middle, where a glance at the screen finds it.
        const QRect area = screen->geometry();
        const int x = area.x() + (area.width() - view_->width()) / 2;
        const int y = area.y() + (area.height() - view_->height()) * 2 / 5;
        view_->move(x, y);
    }
    view_->show();
    view_->raise();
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
