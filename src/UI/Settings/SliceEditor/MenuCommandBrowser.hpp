#pragma once

#include "UI/Settings/SliceEditor/Model/MenuWalk.hpp"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace orvane {

// The sheet of the menu command editor: a running app chosen from a pop-up, its menu bar walked level by level,
// and a click on a command hands the command to `save` and closes the sheet. Cancel or Esc closes it without
// saving. The levels are read by `reader` away from the main thread; the list shows "No readable commands…" when
// a level cannot be read or takes too long.
class MenuCommandBrowser final : public QDialog {
public:
    MenuCommandBrowser(MenuWalk::Reader reader, std::shared_ptr<Scheduler> scheduler,
                       std::shared_ptr<const Workspace> workspace, std::function<void(const RingAction::Menu&)> save,
                       QWidget* parent = nullptr);

    const MenuWalk& walk() const { return *walk_; }

private:
    void fillApps();
    void refresh();
    void pickLater(const QString& title);
    void pickRow(const QString& title);

    std::shared_ptr<MenuWalk> walk_;
    std::shared_ptr<const Workspace> workspace_;
    std::function<void(const RingAction::Menu&)> save_;
    QPushButton* appButton_ = nullptr;
    QMenu* appMenu_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* emptyLine_ = nullptr;
};

} // namespace orvane
