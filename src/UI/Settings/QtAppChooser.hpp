#pragma once

#include "UI/Settings/Model/AppChooser.hpp"
#include "UI/Settings/Model/AppChooserModel.hpp"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace orvane {

// The app chooser as a modal dialog: the installed apps by name with their theme icons, a search field on top,
// "Choose" for the selected app (or a double click) and "Cancel" (or Esc). Reads the apps afresh each time.
class QtAppChooser final : public AppChooser {
public:
    using Installed = std::function<std::vector<AppChooserModel::Choice>()>;

    QtAppChooser(Installed installed, QWidget* parent);

    std::optional<std::string> chooseApp() override;

private:
    Installed installed_;
    QPointer<QWidget> parent_;
};

} // namespace orvane
