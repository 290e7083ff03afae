/*
 * Shows the app and menu path of a slice's menu command, with a button that opens a
 * MenuCommandBrowser to choose another. A picked command travels from the browser's save callback
 * through MenuWalk::sliceWith into context.change. The labels are filled once, so a new command
 * appears only in a newly made summary.
 */
#include "UI/Settings/SliceEditor/MenuCommandEditor.hpp"

#include "Core/Actions/AppName.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/SliceEditor/MenuCommandBrowser.hpp"
#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

#include <QPointer>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The command the slice holds now: its app and menu path (nothing for a slice of another kind).
struct MenuCommandSummary final : public QWidget {
    // The sheet lives beside the settings window rather than inside this summary, which a save rebuilds while the
    // sheet is still handling the click; it goes when the summary goes.
    QPointer<MenuCommandBrowser> browser;
    // The QPointer turns null when the sheet deletes itself on closing, so this acts only on a
    // sheet that still exists.
    ~MenuCommandSummary() override {
        if (browser) browser->deleteLater();
    }
};

} // namespace

QWidget* makeMenuCommandEditor(const SliceEditorContext& context, MenuWalk::Reader reader) {
    // Stays default-made for a slice of another kind, and the labels are then built from its
    // bundleID and path as they are.
    RingAction::Menu command;
    if (const auto* action = context.slice.content.asAction()) {
        if (const auto* menu = std::get_if<RingAction::Menu>(&action->value())) command = *menu;
    }
    const Platform* platform = context.platform;
    const std::shared_ptr<const Workspace> workspace = platform ? platform->workspace : nullptr;

    auto* summary = new MenuCommandSummary;
    summary->setAccessibleName(QStringLiteral("App Menu Command"));
    auto* column = new QVBoxLayout(summary);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* app = styledLabel(appName(workspace.get(), command.bundleID), TextStyle{13, QFont::DemiBold});
    app->setAccessibleName(QStringLiteral("App"));
    column->addWidget(app);
    auto* path = styledLabel(MenuWalk::pathText(command.path), TextStyle{10.5, QFont::Normal, true}, true);
    path->setAccessibleName(QStringLiteral("Menu path"));
    column->addWidget(path);

    // The summary can be captured as a plain pointer because the button holding this handler is
    // its child. The rest is held by value, as the handler runs long after this function returns.
    auto browse = [summary, context, reader = std::move(reader), workspace] {
        if (summary->browser) {
            summary->browser->raise();
            return;
        }
        const auto scheduler = context.platform ? context.platform->scheduler : nullptr;
        auto save = [context](const RingAction::Menu& picked) {
            context.change(MenuWalk::sliceWith(context.slice, picked));
        };
        // The window is looked up at the click: while being built, the summary has no parent and
        // would be its own window. The reader is copied, so the next sheet can use it again.
        auto* browser = new MenuCommandBrowser(reader, scheduler, workspace, save, summary->window());
        browser->setAttribute(Qt::WA_DeleteOnClose);
        summary->browser = browser;
        // open returns at once, so the choice arrives later through save. After a cancel the sheet
        // is deleted and the next click makes a new one.
        browser->open();
    };
    auto* button = new PillButton("Browse App Menus…", {}, browse);
    button->setAccessibleName(QStringLiteral("Browse App Menus…"));
    column->addWidget(button, 0, Qt::AlignLeft);
    column->addStretch(1);
    return summary;
}

// Supplies the reader that works from the platform's menus and queue. Without a platform both
// pointers stay null and are passed on that way.
QWidget* makeMenuCommandEditor(const SliceEditorContext& context) {
    std::shared_ptr<const AppMenus> menus;
    std::shared_ptr<SerialQueue> queue;
    if (context.platform) {
        menus = std::make_shared<AppMenus>(context.platform->menus, context.platform->clock);
        queue = context.platform->menuQueue;
    }
    return makeMenuCommandEditor(context, backgroundMenuReader(std::move(menus), std::move(queue)));
}

} // namespace orvane
