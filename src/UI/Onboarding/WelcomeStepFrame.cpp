#include "UI/Onboarding/WelcomeStepFrame.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Kit/PaneHeading.hpp"
#include "UI/Settings/Kit/SettingsIcon.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr PaneHeadingSizes kStepHeading{23, QFont::Bold, 13, -0.3, true};
constexpr int kOuterSpace = 18;

} // namespace

WelcomeStepFrame::WelcomeStepFrame(const std::string& icon, const std::string& title,
                                   const std::optional<std::string>& subtitle, QWidget* content, QWidget* parent)
    : QScrollArea(parent) {
    setAccessibleName(QString::fromStdString(title));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The window's background shows through the scrolling area.
    viewport()->setAutoFillBackground(false);

    auto* inner = new QWidget;
    inner->setMinimumHeight(minimumHeight);
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(sideMargin, 0, sideMargin, 0);
    rows->setSpacing(0);
    rows->addSpacerItem(new QSpacerItem(0, kOuterSpace, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // The column keeps its width and sits in the middle of a wider window.
    auto* band = new QHBoxLayout;
    band->setContentsMargins(0, 0, 0, 0);
    band->addStretch(1);
    column_ = new QWidget;
    column_->setMaximumWidth(columnWidth);
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* page = new QVBoxLayout(column_);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(12);
    auto* tile = new SettingsIcon(icon, OrvaneAccent::color(palette()), 36, true);
    auto* tileColumn = new QVBoxLayout;
    tileColumn->setContentsMargins(0, 2, 0, 0);
    tileColumn->addWidget(tile);
    tileColumn->addStretch(1);
    header->addLayout(tileColumn);
    header->addWidget(new PaneHeading(title, subtitle, kStepHeading), 1, Qt::AlignTop);
    page->addLayout(header);
    if (content) page->addWidget(content);

    band->addWidget(column_, 100);
    band->addStretch(1);
    rows->addLayout(band);
    rows->addSpacerItem(new QSpacerItem(0, kOuterSpace, QSizePolicy::Minimum, QSizePolicy::Expanding));
    setWidget(inner);
    // Handing the page over fills its background: it is turned off after, so the window's background, with its band
    // of tint at the top, runs on under the page.
    inner->setAutoFillBackground(false);
}

} // namespace orvane
