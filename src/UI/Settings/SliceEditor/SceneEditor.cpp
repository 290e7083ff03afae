#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

#include <QLabel>

namespace orvane {

QWidget* makeSceneEditor(const SliceEditorContext&) { return new QLabel(QStringLiteral("Scene")); }

} // namespace orvane
