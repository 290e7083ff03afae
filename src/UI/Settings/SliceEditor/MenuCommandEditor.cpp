#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

#include <QLabel>

namespace orvane {

QWidget* makeMenuCommandEditor(const SliceEditorContext&) { return new QLabel(QStringLiteral("App Menu Command")); }

} // namespace orvane
