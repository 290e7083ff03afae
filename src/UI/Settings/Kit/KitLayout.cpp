#include "UI/Settings/Kit/KitLayout.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace orvane {

namespace {

// Notes that some layout asked to be done again.
class LayoutRequestWatch final : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) seen = true;
        return false;
    }
};

// A layout that never settles is left to the event loop after this many passes.
constexpr int kMostLayoutPasses = 16;

} // namespace

void KitLayout::clearLater(QLayout& layout) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void KitLayout::layOutToTheEnd() {
    QCoreApplication* application = QCoreApplication::instance();
    LayoutRequestWatch watch;
    application->installEventFilter(&watch);
    for (int pass = 0; pass < kMostLayoutPasses; ++pass) {
        watch.seen = false;
        // Handles the requests made so far; those they make in turn wait for the next pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!watch.seen) break;
    }
    application->removeEventFilter(&watch);
}

} // namespace orvane
