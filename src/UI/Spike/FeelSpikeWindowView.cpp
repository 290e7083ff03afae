#include "UI/Spike/FeelSpikeWindowView.hpp"

#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Spike/InputFeelTab.hpp"
#include "UI/Spike/LabPracticeTab.hpp"
#include "UI/Spike/LibraryLabView.hpp"
#include "UI/Spike/ToolsLabView.hpp"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace orvane {

namespace {

// A tab's symbol as an icon, drawn in the palette's ink.
QIcon symbolIcon(std::string_view symbol, const QPalette& palette) {
    constexpr int kSide = 32;
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(KitSymbol::font(kSide - 4));
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, KitSymbol::text(symbol));
    return QIcon(pixmap);
}

} // namespace

FeelSpikeWindowView::FeelSpikeWindowView(FeelLabContext context, QWidget* parent)
    : QTabWidget(parent),
      practice_(new LabPracticeTab(context)),
      feel_(new InputFeelTab(context)),
      library_(new LibraryLabView(context)),
      tools_(new ToolsLabView(context)) {
    setAccessibleName(QStringLiteral("Lab"));
    setDocumentMode(true);
    setMinimumSize(580, 420);
    addTab(practice_, symbolIcon("circle.hexagongrid", palette()), QStringLiteral("Ring Practice"));
    addTab(feel_, symbolIcon("dial.medium", palette()), QStringLiteral("Input && Feel"));
    addTab(library_, symbolIcon("square.grid.2x2", palette()), QStringLiteral("Libraries && App Rings"));
    addTab(tools_, symbolIcon("light.min", palette()), QStringLiteral("Tools && Edge Sliders"));
    // The titles' ampersands are text, not keyboard mnemonics.
    setCurrentIndex(0);
}

} // namespace orvane
