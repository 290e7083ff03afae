#pragma once

#include "MenuTreeBed.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Settings/Editor/Model/EditorTestBed.hpp"
#include "UI/Settings/Editor/Model/SlotInspectorModel.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/SliceEditor/MenuCommandBrowser.hpp"
#include "UI/Settings/SliceEditor/MenuCommandEditor.hpp"
#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {

// The menu command editor of slot 2 of a custom Ring, hosted in a window as the slot inspector hosts it, committing
// through the Ring editor's controller into a store in a temporary folder. The slot starts as Writer's File › Close.
struct MenuCommandEditorBed {
    explicit MenuCommandEditorBed(bool hungApp = false, bool dark = false) {
        QApplication::setPalette(WindowAppearance::palette(dark));
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(360, 160);
        store.addRing("Work", "work");
        RingsFile rings = store.store->rings();
        rings.custom.back().place(SliceDefinition{"work.slot2", "Close", "filemenu.and.cursorarrow", std::nullopt,
                                                  SliceContent::action(RingAction::menu("org.example.Writer",
                                                                                        {"File", "Close"}))},
                                  2);
        store.store->update(rings);
        rebuild(hungApp ? tree.holdingReader() : tree.reader());
    }

    // The editor as the slot inspector makes it after every stored change: anew, for the stored slice. Without a
    // reader it reads the platform's menus as the program does.
    void rebuild(MenuWalk::Reader reader) {
        reader_ = reader;
        delete editor;
        SliceEditorContext context;
        context.slice = slice();
        context.knobs = store.store->knobs();
        context.platform = &store.bed.sim.platform;
        context.onChange = [this](const SliceDefinition& changed) {
            ++changes;
            const auto answer = inspector.place(*store.editor->definition(), 2, changed);
            // The slot inspector rebuilds its editor from the stored slice once the change is in.
            rebuildLater = true;
            return answer;
        };
        context.setProblem = [this](const SliceEditorContext::Answer& answer) { problems.push_back(answer); };
        editor = reader ? makeMenuCommandEditor(context, reader) : makeMenuCommandEditor(context);
        editor->setParent(&window);
        editor->setGeometry(16, 16, 328, 128);
        window.show();
        settle();
    }

    SliceDefinition slice() const { return store.editor->definition()->slots.at(2); }

    // Runs what the clicks queued, then the answers those queued on the main thread's queue.
    void settle() {
        QCoreApplication::processEvents();
        store.bed.sim.scheduler->runDue();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (rebuildLater) {
            rebuildLater = false;
            rebuild(reader_);
        }
    }

    // Opens the sheet with "Browse App Menus…"; null when none opened.
    MenuCommandBrowser* browse() {
        auto* button = editor->findChild<PillButton*>();
        if (!button) return nullptr;
        button->click();
        settle();
        return browser();
    }
    MenuCommandBrowser* browser() const {
        for (auto* sheet : window.findChildren<MenuCommandBrowser*>()) {
            if (sheet->isVisible()) return sheet;
        }
        return nullptr;
    }
    template <class T>
    T* inSheet(const QString& name) const {
        for (auto* widget : browser()->findChildren<T*>()) {
            if (widget->accessibleName() == name) return widget;
        }
        return nullptr;
    }
    // The apps the pop-up lists when it opens.
    std::vector<std::string> offeredApps() {
        auto* menu = inSheet<QPushButton>(QStringLiteral("Running app"))->menu();
        Q_EMIT menu->aboutToShow();
        std::vector<std::string> titles;
        for (auto* action : menu->actions()) titles.push_back(action->text().toStdString());
        return titles;
    }
    void chooseApp(const QString& name) {
        auto* menu = inSheet<QPushButton>(QStringLiteral("Running app"))->menu();
        Q_EMIT menu->aboutToShow();
        for (auto* action : menu->actions()) {
            if (action->text() == name) action->trigger();
        }
        settle();
    }
    // The rows of the list, as shown.
    std::vector<std::string> rows() const {
        std::vector<std::string> titles;
        auto* list = browser()->findChild<QListWidget*>();
        if (!list->isVisibleTo(browser())) return titles;
        for (int i = 0; i < list->count(); ++i) titles.push_back(list->item(i)->text().toStdString());
        return titles;
    }
    void click(const QString& row) {
        auto* list = browser()->findChild<QListWidget*>();
        const auto found = list->findItems(row, Qt::MatchExactly);
        if (!found.isEmpty()) Q_EMIT list->itemClicked(found.front());
        settle();
    }
    // Every text the sheet shows.
    std::string sheetTexts() const {
        std::string shown;
        for (auto* label : browser()->findChildren<QLabel*>()) {
            if (label->isVisibleTo(browser()) && !label->text().isEmpty()) shown += label->text().toStdString() + "\n";
        }
        for (auto* button : browser()->findChildren<QPushButton*>()) {
            if (button->isVisibleTo(browser())) shown += button->text().toStdString() + "\n";
        }
        return shown;
    }
    bool sheetShows(const std::string& text) const { return sheetTexts().find(text) != std::string::npos; }
    std::string editorText(const char* name) const {
        for (auto* label : editor->findChildren<QLabel*>()) {
            if (label->accessibleName() == QString::fromLatin1(name)) return label->text().toStdString();
        }
        return {};
    }

    bool hasApp = (ensureWidgetApp(), true);
    EditorTestBed store;
    MenuTreeBed tree{store.bed.sim};
    SlotInspectorModel inspector{*store.editor, {}};
    QWidget window;
    QWidget* editor = nullptr;
    int changes = 0;
    std::vector<SliceEditorContext::Answer> problems;
    bool rebuildLater = false;

private:
    MenuWalk::Reader reader_;
};

} // namespace orvane::testing
