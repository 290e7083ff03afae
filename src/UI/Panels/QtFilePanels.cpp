#include "UI/Panels/QtFilePanels.hpp"

#include <QFileDialog>
#include <QStringList>

namespace orvane::ui {

namespace {

void present(const FilePanels::Request& request, QFileDialog::AcceptMode mode, QFileDialog::FileMode files,
             FilePanels::Done done) {
    auto* dialog = new QFileDialog(nullptr, QString::fromStdString(request.title),
                                   QString::fromStdString(request.directory));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(files);
    if (files == QFileDialog::Directory) dialog->setOption(QFileDialog::ShowDirsOnly);
    QStringList filters;
    for (const auto& filter : request.filters) filters << QString::fromStdString(filter);
    if (!filters.isEmpty()) dialog->setNameFilters(filters);
    if (mode == QFileDialog::AcceptSave && !request.proposedName.empty()) {
        dialog->selectFile(QString::fromStdString(request.proposedName));
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The answer arrives through `finished` like any other main-thread event; a closed dialog is a cancel.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        const QStringList chosen = dialog->selectedFiles();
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

void QtFilePanels::chooseFileToOpen(const Request& request, Done done) {
    present(request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, std::move(done));
}

void QtFilePanels::chooseFileToSave(const Request& request, Done done) {
    present(request, QFileDialog::AcceptSave, QFileDialog::AnyFile, std::move(done));
}

void QtFilePanels::chooseFolder(const Request& request, Done done) {
    present(request, QFileDialog::AcceptOpen, QFileDialog::Directory, std::move(done));
}

} // namespace orvane::ui
