#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

namespace orvane {

void openSymbolPicker(QWidget*, const std::string&, std::function<void(const std::string&)>) {}

} // namespace orvane
