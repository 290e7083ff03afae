#include "MenuCommandEditorBed.hpp"

#include <gtest/gtest.h>

#include <QKeyEvent>

namespace orvane {
namespace {

using testing::MenuCommandEditorBed;
using Rows = std::vector<std::string>;

TEST(MenuCommandEditor, SummarisesTheStoredCommand) {
    MenuCommandEditorBed bed;
    // Writer is not installed on the simulated desktop: its identifier stands for its name.
    EXPECT_EQ(bed.editorText("App"), "org.example.Writer");
    EXPECT_EQ(bed.editorText("Menu path"), "File › Close");
}

TEST(MenuCommandEditor, APickedCommandIsStoredAsTheSlotsActionAndNamesTheSlice) {
    MenuCommandEditorBed bed;
    ASSERT_NE(bed.browse(), nullptr);
    // The sheet starts afresh whatever the slice holds.
    EXPECT_TRUE(bed.sheetShows("Select a running app"));
    EXPECT_TRUE(bed.sheetShows("Open the target app, then choose it here."));
    EXPECT_FALSE(bed.inSheet<QPushButton>(QStringLiteral("Back"))->isVisibleTo(bed.browser()));
    EXPECT_EQ(bed.offeredApps(), (Rows{"Paint", "Writer"}));

    bed.chooseApp(QStringLiteral("Writer"));
    EXPECT_TRUE(bed.sheetShows("Writer"));
    EXPECT_EQ(bed.rows(), (Rows{"File", "Edit", "Help"}));
    bed.click(QStringLiteral("Help")); // one title is no command
    EXPECT_EQ(bed.rows(), (Rows{"File", "Edit", "Help"}));
    bed.click(QStringLiteral("File"));
    EXPECT_EQ(bed.rows(), (Rows{"New", "Open Recent", "Close"}));
    EXPECT_TRUE(bed.sheetShows("‹  File"));
    EXPECT_EQ(bed.changes, 0);

    bed.click(QStringLiteral("New"));
    EXPECT_EQ(bed.browser(), nullptr);
    EXPECT_EQ(bed.changes, 1);
    ASSERT_EQ(bed.problems.size(), 1u);
    EXPECT_EQ(bed.problems.back(), std::nullopt);
    const auto stored = bed.slice();
    EXPECT_EQ(stored.id, "work.slot2");
    EXPECT_EQ(stored.title, "New");
    EXPECT_EQ(stored.symbol, "filemenu.and.cursorarrow");
    EXPECT_EQ(stored.content, SliceContent::action(RingAction::menu("org.example.Writer", {"File", "New"})));
    EXPECT_EQ(bed.editorText("Menu path"), "File › New");
    bed.store.settle();
    const auto file = bed.store.file("rings.json");
    ASSERT_TRUE(file.has_value());
    EXPECT_NE(file->find("\"New\""), std::string::npos);
}

TEST(MenuCommandEditor, BackAndAnotherAppMoveTheListWithoutSaving) {
    MenuCommandEditorBed bed;
    ASSERT_NE(bed.browse(), nullptr);
    bed.chooseApp(QStringLiteral("Writer"));
    bed.click(QStringLiteral("File"));
    bed.click(QStringLiteral("Open Recent"));
    EXPECT_EQ(bed.rows(), (Rows{"Clear", "Older"}));
    EXPECT_TRUE(bed.sheetShows("‹  File › Open Recent"));
    bed.inSheet<QPushButton>(QStringLiteral("Back"))->click();
    bed.settle();
    EXPECT_EQ(bed.rows(), (Rows{"New", "Open Recent", "Close"}));
    bed.inSheet<QPushButton>(QStringLiteral("Back"))->click();
    bed.settle();
    EXPECT_EQ(bed.rows(), (Rows{"File", "Edit", "Help"}));
    EXPECT_FALSE(bed.inSheet<QPushButton>(QStringLiteral("Back"))->isVisibleTo(bed.browser()));

    bed.click(QStringLiteral("File"));
    bed.chooseApp(QStringLiteral("Paint")); // starts again at Paint's top level
    EXPECT_EQ(bed.rows(), (Rows{"Image"}));
    EXPECT_FALSE(bed.inSheet<QPushButton>(QStringLiteral("Back"))->isVisibleTo(bed.browser()));
    bed.click(QStringLiteral("Image"));
    bed.click(QStringLiteral("Rotate"));
    EXPECT_EQ(bed.slice().content, SliceContent::action(RingAction::menu("org.example.Paint", {"Image", "Rotate"})));
    EXPECT_EQ(bed.slice().title, "Rotate");
}

TEST(MenuCommandEditor, ReturnPicksTheCurrentRowAndADoubleClickSavesOnce) {
    MenuCommandEditorBed bed;
    ASSERT_NE(bed.browse(), nullptr);
    bed.chooseApp(QStringLiteral("Writer"));
    auto* list = bed.browser()->findChild<QListWidget*>();
    list->setFocus();
    list->setCurrentRow(0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    bed.settle();
    EXPECT_EQ(bed.rows(), (Rows{"New", "Open Recent", "Close"}));

    // The click and the activation of one double click on "Close".
    const auto close = list->findItems(QStringLiteral("Close"), Qt::MatchExactly).front();
    Q_EMIT list->itemClicked(close);
    Q_EMIT list->itemActivated(close);
    bed.settle();
    EXPECT_EQ(bed.changes, 1);
    EXPECT_EQ(bed.slice().content, SliceContent::action(RingAction::menu("org.example.Writer", {"File", "Close"})));
}

TEST(MenuCommandEditor, CancelAndEscCloseTheSheetWithoutSaving) {
    MenuCommandEditorBed bed;
    const auto before = bed.slice();
    ASSERT_NE(bed.browse(), nullptr);
    bed.chooseApp(QStringLiteral("Writer"));
    bed.inSheet<QPushButton>(QStringLiteral("Cancel"))->click();
    bed.settle();
    EXPECT_EQ(bed.browser(), nullptr);

    ASSERT_NE(bed.browse(), nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(bed.browser(), &escape);
    bed.settle();
    EXPECT_EQ(bed.browser(), nullptr);
    EXPECT_EQ(bed.changes, 0);
    EXPECT_EQ(bed.slice(), before);
}

TEST(MenuCommandEditor, AHungAppGetsTheUnreadableLineOnceTheDeadlinePassesAndNeverBlocks) {
    MenuCommandEditorBed bed(true);
    ASSERT_NE(bed.browse(), nullptr);
    bed.chooseApp(QStringLiteral("Writer"));
    // Choosing returned with the read still under way: nothing listed, no line yet.
    ASSERT_EQ(bed.tree.held.size(), 1u);
    EXPECT_EQ(bed.rows(), Rows{});
    EXPECT_FALSE(bed.sheetShows("No readable commands"));
    bed.store.bed.sim.scheduler->advance(MenuWalk::deadlineSeconds);
    bed.settle();
    EXPECT_TRUE(bed.sheetShows("No readable commands. Check Accessibility and that the app is running."));

    // The app answers after all: too late, the line stays; the sheet still works.
    bed.tree.answer(bed.tree.held[0]);
    bed.settle();
    EXPECT_EQ(bed.rows(), Rows{});
    bed.chooseApp(QStringLiteral("Paint"));
    bed.tree.answer(bed.tree.held[1]);
    bed.settle();
    EXPECT_EQ(bed.rows(), (Rows{"Image"}));
}

TEST(MenuCommandEditor, AnAnswerAfterTheEditorClosedGoesNowhere) {
    MenuCommandEditorBed bed(true);
    ASSERT_NE(bed.browse(), nullptr);
    bed.chooseApp(QStringLiteral("Writer"));
    delete bed.editor; // another slot selected: the editor and its sheet go
    bed.editor = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bed.tree.answer(bed.tree.held[0]);
    bed.store.bed.sim.scheduler->advance(MenuWalk::deadlineSeconds);
    EXPECT_EQ(bed.store.bed.sim.scheduler->pendingCount(), 0u);
    EXPECT_EQ(bed.changes, 0);
}

// The summary, the sheet before an app is chosen, the app pop-up, a menu level and the deadline line, light and
// dark; with ORVANE_RENDER_DIR set each is kept as a picture.
TEST(MenuCommandEditor, Renders) {
    for (const bool dark : {false, true}) {
        const std::string scheme = dark ? "dark" : "light";
        const auto name = [&](const char* what) { return "menu-command-" + std::string(what) + "-" + scheme; };
        MenuCommandEditorBed bed(true, dark);
        saveRender(bed.window, name("summary").c_str());
        auto* sheet = bed.browse();
        ASSERT_NE(sheet, nullptr);
        saveRender(*sheet, name("sheet").c_str());

        auto* menu = bed.inSheet<QPushButton>(QStringLiteral("Running app"))->menu();
        Q_EMIT menu->aboutToShow();
        menu->adjustSize();
        saveRender(*menu, name("apps").c_str());

        bed.chooseApp(QStringLiteral("Writer"));
        bed.store.bed.sim.scheduler->advance(MenuWalk::deadlineSeconds);
        bed.settle();
        saveRender(*bed.browser(), name("deadline").c_str());

        bed.chooseApp(QStringLiteral("Writer"));
        bed.tree.answer(bed.tree.held.back());
        bed.settle();
        bed.click(QStringLiteral("File"));
        bed.tree.answer(bed.tree.held.back());
        bed.settle();
        EXPECT_EQ(bed.rows(), (Rows{"New", "Open Recent", "Close"}));
        saveRender(*bed.browser(), name("level").c_str());
    }
}

} // namespace
} // namespace orvane
