#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

#include <QLabel>

namespace orvane {

QWidget* makeActionPicker(const SliceEditorContext&, const std::string& selected) {
    return new QLabel(QString::fromStdString(selected));
}

} // namespace orvane
