/*
 * Drives the confirmation alert with Qt events on a test X server and checks what its callback
 * receives. The box is found from outside, by scanning the application's top-level widgets, and
 * its buttons by their text. One alert object is asked twice in a row and both answers go into one
 * vector, so the second half also shows that the alert works again after a cancel.
 */
#include "UI/Panels/QtConfirmationAlert.hpp"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "Platform/Linux/X11/X11TestClients.hpp"
#include "Support/QtOnTestXServer.hpp"

// Xlib's event macro would shadow Qt's event type.
#undef KeyPress

#include <gtest/gtest.h>

namespace orvane::ui {
namespace {

class QtConfirmationAlertTest : public orvane::testing::QtOnTestXServerTest {
protected:
    // The open message box, once it is on screen.
    QMessageBox* shownBox() {
        QMessageBox* box = nullptr;
        // Qt's pending events run on each try. If the wait runs out, box is still null and the
        // caller's ASSERT_TRUE ends the test.
        orvane::testing::eventually([&] {
            QCoreApplication::processEvents();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* b = qobject_cast<QMessageBox*>(widget); b && b->isVisible()) box = b;
            }
            return box != nullptr;
        });
        return box;
    }
    // The text has to match exactly. Gives null when no button carries it, so a caller checks
    // before clicking.
    QPushButton* button(QMessageBox* box, const QString& title) {
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == title) return qobject_cast<QPushButton*>(b);
        }
        return nullptr;
    }

};

TEST_F(QtConfirmationAlertTest, ReturnCancelsAndOnlyTheConfirmButtonGoesAhead) {
    QtConfirmationAlert alert;
    const ConfirmationAlert::Question question{"Eject external volumes?", "STICK, Photos", "Eject"};
    std::vector<bool> answers;

    alert.ask(question, [&](bool confirmed) { answers.push_back(confirmed); });
    QMessageBox* box = shownBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Eject external volumes?");
    EXPECT_EQ(box->informativeText(), "STICK, Photos");
    EXPECT_TRUE(box->isModal());
    ASSERT_TRUE(button(box, "Cancel"));
    EXPECT_EQ(box->defaultButton(), button(box, "Cancel"));
    // Sent to the box itself and not to a button, so it is the dialog's default button that Return
    // presses.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    EXPECT_TRUE(orvane::testing::eventually([&] {
        QCoreApplication::processEvents();
        return answers.size() == 1;
    }));
    EXPECT_EQ(answers, std::vector<bool>{false});

    alert.ask(question, [&](bool confirmed) { answers.push_back(confirmed); });
    box = shownBox();
    ASSERT_TRUE(box && button(box, "Eject"));
    button(box, "Eject")->click();
    EXPECT_TRUE(orvane::testing::eventually([&] {
        QCoreApplication::processEvents();
        return answers.size() == 2;
    }));
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

} // namespace
} // namespace orvane::ui
