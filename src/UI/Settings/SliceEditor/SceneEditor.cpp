/*
 * Builds the settings widget for a scene: an explanation, one row for each step and a button that
 * adds a step. The controls do not alter a shared list. Each holds its own copy of the steps
 * shown, asks SceneSteps for the whole new list and passes it to commit, which wraps it in the
 * slice and calls the context's change function. The widgets are not updated in place, so a change
 * becomes visible when the editor is built again.
 */
#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/SliceEditor/Model/SceneSteps.hpp"
#include "UI/Settings/SliceEditor/SceneLevelStepper.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

namespace orvane {

namespace {

using SceneCommit = std::function<void(std::vector<SceneStep>)>;


// The menu of what a step does: the scene Actions, then the Knobs it can set to their catalog value. The choice
// is committed once the menu has closed, since the commit rebuilds the editor and the menu's button with it.
QToolButton* sceneStepMenu(const std::vector<SceneStep>& steps, std::size_t index, const SceneSteps::Row& row,
                           const SceneCommit& commit) {
    auto* button = new QToolButton;
    button->setText(menuText(row.title));
    // The button's text is the Action or Knob, so the step number is given as the accessible name
    // to tell the rows apart.
    button->setAccessibleName(QStringLiteral("Step %1").arg(QString::fromStdString(row.number)));
    button->setAccessibleDescription(QString::fromStdString(row.title));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // QToolButton does not take ownership of a menu set on it, so the menu is made a child of the
    // button and is deleted with it.
    auto* menu = new QMenu(button);
    using Edit = std::vector<SceneStep> (*)(std::vector<SceneStep>, std::size_t, std::string);
    // Both sections share this code because settingAction and settingKnob have the same signature;
    // the edit passed in decides what a choice does.
    const auto section = [&](std::string_view title, const std::vector<SceneSteps::Option>& options, Edit edit) {
        menu->addSection(menuText(title));
        for (const SceneSteps::Option& option : options) {
            QAction* item = menu->addAction(menuText(option.title));
            // Steps, identifier and commit are captured by value, as the option list and this
            // function's arguments are gone when an item is chosen. The button is the context
            // object, so a queued call is dropped if the button has been destroyed by then.
            QObject::connect(
                item, &QAction::triggered, button,
                [steps, index, id = option.id, commit, edit] { commit(edit(steps, index, id)); },
                Qt::QueuedConnection);
        }
    };
    section(SceneSteps::actionsSection, SceneSteps::actionOptions(), &SceneSteps::settingAction);
    section(SceneSteps::levelsSection, SceneSteps::knobOptions(), &SceneSteps::settingKnob);
    button->setMenu(menu);
    // As wide as the longest item, so the buttons after it line up from row to row.
    const QFontMetrics metrics = button->fontMetrics();
    int widest = 0;
    // Section headings are actions of the menu too, so their texts count towards the width.
    for (const QAction* item : menu->actions()) widest = std::max(widest, metrics.horizontalAdvance(item->text()));
    // The size hint minus the current text's width is the button's own padding. With a hint of 80,
    // a text of 50 and a widest item of 120, the minimum is 120 + 30 = 150.
    button->setMinimumWidth(widest + button->sizeHint().width() - metrics.horizontalAdvance(button->text()));
    return button;
}

PillButton::Options sceneButtonLook(const std::string& symbol) {
    PillButton::Options look;
    look.symbol = symbol;
    return look;
}

PillButton* sceneSymbolButton(const std::string& symbol, const std::string& label, std::function<void()> action) {
    auto* button = new PillButton("", sceneButtonLook(symbol), std::move(action));
    // The button shows a symbol and no text, so the label reaches the user through the accessible
    // name and the tooltip.
    button->setAccessibleName(QString::fromStdString(label));
    button->setToolTip(plainToolTip(QString::fromStdString(label)));
    return button;
}

QWidget* sceneStepRow(const std::vector<SceneStep>& steps, std::size_t index, const SceneSteps::Row& row,
                      const SceneCommit& commit) {
    auto* rowWidget = new QWidget;
    auto* column = new QVBoxLayout(rowWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    QLabel* number = styledLabel(row.number, {11, QFont::Normal, true});
    line->addWidget(number);
    line->addWidget(sceneStepMenu(steps, index, row, commit));
    // The button is left out, not disabled, when the row does not allow the move; the same goes
    // for removing below.
    if (row.movesEarlier)
        line->addWidget(sceneSymbolButton("arrow.up", "Move step earlier",
                                          [steps, index, commit] { commit(SceneSteps::movingEarlier(steps, index)); }));
    if (row.removable)
        line->addWidget(sceneSymbolButton("minus.circle", "Remove step",
                                          [steps, index, commit] { commit(SceneSteps::removing(steps, index)); }));
    line->addStretch(1);
    column->addLayout(line);
    // Both values are set just for a level step of a catalog Knob. This check must come before the
    // std::get below, which throws when the step holds something other than a level.
    if (row.level && row.stepper) {
        auto* stepper = new SceneLevelStepper(
            std::get<SceneStep::Level>(steps[index].value()).knobID, *row.level, row.stepper->lower,
            row.stepper->upper, row.stepper->step,
            [steps, index, commit](double level) { commit(SceneSteps::settingLevel(steps, index, level)); });
        stepper->setAccessibleName(QStringLiteral("Level of %1").arg(QString::fromStdString(row.title)));
        auto* indent = new QHBoxLayout;
        // Indents by the number's width plus the gap after it, so the stepper starts under the
        // menu button: a width of 8 and a gap of 6 give 14.
        indent->setContentsMargins(number->sizeHint().width() + line->spacing(), 0, 0, 0);
        indent->addWidget(stepper);
        indent->addStretch(1);
        column->addLayout(indent);
    }
    return rowWidget;
}

} // namespace

// The widget is returned without a parent, so the caller has to place it in a layout or delete it.
QWidget* makeSceneEditor(const SliceEditorContext& context) {
    auto* editor = new QWidget;
    editor->setObjectName(QStringLiteral("sceneEditor"));
    editor->setAccessibleName(QStringLiteral("Scene steps"));
    auto* column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(styledLabel(std::string(SceneSteps::explanation), {11, QFont::Normal, true}, true));

    // A slice that is not a scene gives an empty list, which leaves the explanation and the add
    // button without rows.
    const std::vector<SceneStep> steps = SceneSteps::of(context.slice).value_or(std::vector<SceneStep>{});
    // Every edit leaves as the whole slice with the whole new list of steps; the answer goes to the problem line.
    const SceneCommit commit = [context](std::vector<SceneStep> changed) {
        // The context is captured by copy, so commit still works after this function has returned.
        // The new slice is based on the one the editor was built from.
        context.change(SceneSteps::with(context.slice, std::move(changed)));
    };
    const auto rows = SceneSteps::rows(steps);
    // Row i describes step i, so the same index serves the row's look and its edits.
    for (std::size_t i = 0; i < rows.size(); ++i) column->addWidget(sceneStepRow(steps, i, rows[i], commit));

    auto* add =
        new PillButton("Add Step", sceneButtonLook("plus"), [steps, commit] { commit(SceneSteps::adding(steps)); });
    // At four steps the button stays visible but disabled, unlike the row buttons, which
    // disappear.
    add->setEnabled(SceneSteps::canAdd(steps));
    column->addWidget(add, 0, Qt::AlignLeft);
    return editor;
}

} // namespace orvane
