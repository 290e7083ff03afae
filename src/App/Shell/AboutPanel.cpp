#include "App/Shell/AboutPanel.hpp"

#include "UI/Brand/Wubbet.hpp"
#include "UI/Text/PlainText.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr double kIconSize = 64;
constexpr int kWidth = 280;

} // namespace

AboutPanel::AboutPanel(const QString& version, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setWindowTitle(QStringLiteral("About Orvane"));
    setObjectName(QStringLiteral("aboutPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(6);
    layout->addWidget(new Wubbet(kIconSize, false), 0, Qt::AlignHCenter);
    layout->addSpacing(6);

    auto* name = new PlainLabel(QStringLiteral("Orvane"));
    name->setObjectName(QStringLiteral("aboutName"));
    QFont bold = name->font();
    bold.setBold(true);
    if (bold.pointSizeF() > 0) bold.setPointSizeF(bold.pointSizeF() * 1.25);
    name->setFont(bold);
    name->setAlignment(Qt::AlignHCenter);
    layout->addWidget(name);

    if (!version.isEmpty()) {
        auto* line = new PlainLabel(QStringLiteral("Version ") + version);
        line->setObjectName(QStringLiteral("aboutVersion"));
        line->setAlignment(Qt::AlignHCenter);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(line);
    }
    // Wide enough for the title bar's whole title; as tall as its lines need, and no other size.
    setFixedWidth(kWidth);
    setFixedHeight(sizeHint().height());
}

void AboutPanel::present() {
    show();
    raise();
    activateWindow();
}

} // namespace orvane
