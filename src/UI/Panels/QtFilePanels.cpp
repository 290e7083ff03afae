/*
 * Opens file dialogs for opening, saving and choosing a folder, without blocking the caller. The
 * three public methods differ only in the modes they hand to present(), which builds the dialog,
 * shows it and returns. The answer comes later through the callback: one path, or nothing on a
 * cancel.
 */
#include "UI/Panels/QtFilePanels.hpp"

#include "UI/Text/PlainText.hpp"

#include <QFileDialog>
#include <QGridLayout>
#include <QStringList>

namespace orvane::ui {

namespace {

void present(const FilePanels::Request& request, QFileDialog::AcceptMode mode, QFileDialog::FileMode files,
             bool ownDialog, FilePanels::Done done) {
    auto* dialog = new QFileDialog(nullptr, QString::fromStdString(request.title),
                                   QString::fromStdString(request.directory));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(files);
    if (files == QFileDialog::Directory) dialog->setOption(QFileDialog::ShowDirsOnly);
    if (ownDialog) dialog->setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    for (const auto& filter : request.filters) filters << QString::fromStdString(filter);
    if (!filters.isEmpty()) dialog->setNameFilters(filters);
    // A message forces Qt's own dialog even when ownDialog is false, because a native one has no
    // Qt layout to add a row to.
    if (!request.message.empty()) {
        // The panel's own layout has room for one more row below its buttons: the sentence goes there, whole.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            auto* message = new PlainLabel(QString::fromStdString(request.message));
            message->setWordWrap(true);
            // Rows count from 0, so rowCount() is the first free one: with rows 0 to 3 the label
            // goes into row 4, across all columns.
            grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    // A proposed name is used only for saving; the other modes ignore it.
    if (mode == QFileDialog::AcceptSave && !request.proposedName.empty()) {
        dialog->selectFile(QString::fromStdString(request.proposedName));
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The answer arrives through `finished` like any other main-thread event; a closed dialog is a cancel.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        const QStringList chosen = dialog->selectedFiles();
        // The result is checked as well as the list, since a cancelled dialog can still report a
        // selection.
        if (result == QDialog::Accepted && !chosen.isEmpty()) {
            done(chosen.front().toStdString());
        } else {
            done(std::nullopt);
        }
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

// Asked again for each panel, so a changed answer applies from the next one; with no function set,
// the native dialog stays allowed.
bool QtFilePanels::ownDialog() const { return ownDialogs_ && ownDialogs_(); }

void QtFilePanels::chooseFileToOpen(const Request& request, Done done) {
    present(request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, ownDialog(), std::move(done));
}

void QtFilePanels::chooseFileToSave(const Request& request, Done done) {
    present(request, QFileDialog::AcceptSave, QFileDialog::AnyFile, ownDialog(), std::move(done));
}

void QtFilePanels::chooseFolder(const Request& request, Done done) {
    present(request, QFileDialog::AcceptOpen, QFileDialog::Directory, ownDialog(), std::move(done));
}

} // namespace orvane::ui
