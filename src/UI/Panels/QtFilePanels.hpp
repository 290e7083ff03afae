#pragma once

#include "Platform/FilePanels.hpp"

namespace orvane::ui {

// Qt's file dialogs, window-modal to nothing and shown without a nested event loop. Qt hands them to the desktop
// portal where one runs, and draws its own otherwise.
class QtFilePanels final : public FilePanels {
public:
    void chooseFileToOpen(const Request& request, Done done) override;
    void chooseFileToSave(const Request& request, Done done) override;
    void chooseFolder(const Request& request, Done done) override;
};

} // namespace orvane::ui
