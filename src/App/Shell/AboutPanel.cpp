#include "App/Shell/AboutPanel.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Brand/Wubbet.hpp"
#include "UI/Text/PlainText.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr double kIconSize = 64;
constexpr int kWidth = 280;

} // namespace

AboutPanel::AboutPanel(const QString& version, const QString& build, QWidget* parent)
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
    if (!build.isEmpty()) {
        auto* line = new PlainLabel(QStringLiteral("Build ") + build);
        line->setObjectName(QStringLiteral("aboutBuild"));
        line->setAlignment(Qt::AlignHCenter);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont small = line->font();
        if (small.pointSizeF() > 0) small.setPointSizeF(small.pointSizeF() * 0.85);
        line->setFont(small);
        // The windows' secondary ink: the palette's placeholder grey is too faint to read in either scheme.
        followDimmedInk(*line, 0.6F);
        layout->addWidget(line);
    }
    // Wide enough for the title bar's whole title; as tall as its lines need, and no other size.
    setFixedWidth(kWidth);
    setFixedHeight(sizeHint().height());
}

void AboutPanel::present() {
    if (!isVisible()) {
        // A first showing (or one after closing) opens in the middle of the screen the pointer is on.
        const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

void AboutPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvane
