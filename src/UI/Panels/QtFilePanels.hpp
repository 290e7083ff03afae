#pragma once

#include "Platform/FilePanels.hpp"

#include <functional>
#include <utility>

namespace orvane::ui {

// Qt's file dialogs, window-modal to nothing and shown without a nested event loop. Qt hands them to the desktop
// portal where one runs, or to the desktop theme's own (GTK's), and draws its own otherwise.
class QtFilePanels final : public FilePanels {
public:
    // `ownDialogs` tells, as each panel is shown, whether it is to be Qt's own whatever the desktop offers: where the
    // theme's dialogs would be unseen by a screen reader that sees the rest of the program.
    explicit QtFilePanels(std::function<bool()> ownDialogs = {}) : ownDialogs_(std::move(ownDialogs)) {}

    void chooseFileToOpen(const Request& request, Done done) override;
    void chooseFileToSave(const Request& request, Done done) override;
    void chooseFolder(const Request& request, Done done) override;

private:
    bool ownDialog() const;

    std::function<bool()> ownDialogs_;
};

} // namespace orvane::ui
