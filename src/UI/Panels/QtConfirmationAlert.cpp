/*
 * Asks a yes-or-no question in a message box and returns at once; the callback later gets true for
 * the confirm button and false for any other way of closing.
 */
#include "UI/Panels/QtConfirmationAlert.hpp"

#include "UI/Text/PlainText.hpp"

#include <QMessageBox>
#include <QPushButton>

namespace orvane::ui {

void QtConfirmationAlert::ask(const Question& question, std::function<void(bool)> done) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Orvane"), QString());
    setPlainText(*box, QString::fromStdString(question.message), QString::fromStdString(question.detail));
    QPushButton* cancel = box->addButton(QString::fromStdString(question.cancelTitle), QMessageBox::RejectRole);
    QPushButton* confirm = box->addButton(QString::fromStdString(question.confirmTitle), QMessageBox::AcceptRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setWindowModality(Qt::ApplicationModal);
    // The box has no parent and no owner here: closing it frees it. The connection below has the
    // box as its context, so the callback is released along with it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Shown without a nested event loop: the answer arrives through `finished` like any other main-thread event.
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, confirm, done = std::move(done)] { done(box->clickedButton() == confirm); });
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace orvane::ui
