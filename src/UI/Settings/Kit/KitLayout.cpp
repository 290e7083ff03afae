#include "UI/Settings/Kit/KitLayout.hpp"

#include <QLayout>
#include <QWidget>

namespace orvane {

void KitLayout::clearLater(QLayout& layout) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace orvane
