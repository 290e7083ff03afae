#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

#include <QLabel>

namespace orvane {

QWidget* makeKnobSection(const SliceEditorContext&, const std::string& knobID) {
    return new QLabel(QString::fromStdString(knobID));
}

} // namespace orvane
