#include "UI/Settings/Kit/SettingsCard.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/HeadingLabel.hpp"
#include "UI/Settings/Kit/KitCapsule.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr double kRadius = 12;

// The card surface: a soft fill, an edge lighter at the top in the dark scheme, and a small shadow.
class CardSurface final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = OrvaneAccent::isDark(palette());
        const QRectF box = QRectF(rect()).adjusted(1, 0.5, -1, -2);
        QPainterPath shape;
        shape.addRoundedRect(box, kRadius, kRadius);
        painter.fillPath(shape.translated(0, 1), QColor::fromRgbF(0, 0, 0, dark ? 0.22F : 0.035F));
        painter.fillPath(shape, dark ? KitCapsule::neutral(true, 0.045, 0) : palette().color(QPalette::Base));
        QLinearGradient edge(box.topLeft(), box.bottomLeft());
        edge.setColorAt(0, KitCapsule::neutral(dark, 0.13, 0.075));
        edge.setColorAt(1, KitCapsule::neutral(dark, 0.05, 0.095));
        painter.strokePath(shape, QPen(QBrush(edge), 0.5));
    }
};

} // namespace

SettingsCard::SettingsCard(const std::optional<std::string>& title, const std::optional<std::string>& note,
                           QWidget* headerTrailing, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    if (title) {
        setAccessibleName(QString::fromStdString(*title));
        auto* header = new QHBoxLayout;
        header->setContentsMargins(4, 0, 4, 0);
        auto* label = new HeadingLabel(QString::fromStdString(*title));
        TextStyle{12.5, QFont::DemiBold}.apply(*label);
        header->addWidget(label);
        header->addStretch(1);
        if (headerTrailing) header->addWidget(headerTrailing);
        column->addLayout(header);
    }
    auto* surface = new CardSurface;
    rows_ = new QVBoxLayout(surface);
    rows_->setContentsMargins(14, 2, 14, 4);
    rows_->setSpacing(0);
    column->addWidget(surface);
    if (note) {
        auto* label = new QLabel(QString::fromStdString(*note));
        label->setWordWrap(true);
        label->setContentsMargins(4, 1, 4, 0);
        TextStyle{11.5, QFont::Normal, true}.apply(*label);
        column->addWidget(label);
    }
}

void SettingsCard::addRow(QWidget* row) { rows_->addWidget(row); }

} // namespace orvane
