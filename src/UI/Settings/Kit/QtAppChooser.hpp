#pragma once

#include "UI/Settings/Model/AppChooser.hpp"
#include "UI/Settings/Model/AppChooserModel.hpp"

#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace orvane {

class Workspace;

// The app chooser as a modal dialog: the installed apps by name with their theme icons, a search field on top,
// "Choose" for the selected app (or a double click) and "Cancel" (or Esc). Asks the workspace for the installed
// apps afresh each time, so an app installed while the window is open is there, and again whenever they are read
// while it is open.
class QtAppChooser final : public AppChooser {
public:
    QtAppChooser(std::shared_ptr<const Workspace> workspace, QWidget* parent);

    std::optional<std::string> chooseApp() override;
    // An app's icon (a theme icon name or an image file) once the program's icon cache has read it, else the
    // generic program icon once read, else none: the cache reads icons away from the main thread, and tells when
    // one arrives.
    static QIcon iconOf(const std::string& icon);

private:
    std::shared_ptr<const Workspace> workspace_;
    QPointer<QWidget> parent_;
};

} // namespace orvane
