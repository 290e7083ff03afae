/*
 * Drives the scene editor widget against a real editor model and store. Each test seeds one Ring
 * slot with a list of steps, then clicks buttons, picks menu items or moves steppers, and compares
 * what the store holds afterwards. A change travels from the widget through the context's onChange
 * into SlotInspectorModel::place, so the expected lists are read back from the store and not from
 * the widget. Because the editor is built from a copy of the stored slice, the tests rebuild it
 * before they look up rows, buttons or menus again.
 */
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Settings/Editor/Model/EditorTestBed.hpp"
#include "UI/Settings/Editor/Model/SlotInspectorModel.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/SliceEditor/Model/SceneSteps.hpp"
#include "UI/Settings/SliceEditor/SceneLevelStepper.hpp"
#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {
namespace {

// The bed creates its Ring under this id and finds it again by it, so both uses must stay the
// same.
const char* const kSceneRingID = "5c5c5c5c-5c5c-4c5c-8c5c-5c5c5c5c5c5c";
// A full scene: three level steps and one Action step at index 2. Tests rely on these positions
// and on the count of three steppers.
const std::vector<SceneStep> kSceneFourSteps{SceneStep::level("dimmer", 55), SceneStep::level("timer", 25),
                                             SceneStep::action("hideOthers"), SceneStep::level("volume", 30)};

// A stored Ring whose top slot holds a scene, and the scene editor built for that slot as the slot inspector
// builds it: every change goes through the real slot change handler into the store, and the editor is built anew
// from what was stored.
struct SceneEditorBed {
    // Members are built in this order and destroyed in reverse: the slot model needs the editor
    // inside t, and the widget goes first, while everything its callbacks reach through this is
    // still alive.
    testing::EditorTestBed t;
    SlotInspectorModel slot{*t.editor, [] {}};
    // Collects across rebuilds, so its size counts the answers since the bed was made. A change
    // that was stored adds nullopt.
    std::vector<SliceEditorContext::Answer> answers;
    std::unique_ptr<QWidget> editor;

    // The application must exist before the palette is set, and the palette is set before the
    // first widget is built. Failures are checked with EXPECT because googletest's ASSERT macros
    // cannot be used in a constructor.
    explicit SceneEditorBed(std::vector<SceneStep> steps, bool dark = false) {
        ensureWidgetApp();
        QApplication::setPalette(WindowAppearance::palette(dark));
        t.addRing("Scenes", kSceneRingID);
        EXPECT_EQ(t.editor->edit([&](RingDefinition& ring) {
            ring.place(SliceDefinition{"scene", "Deep Focus", "square.3.layers.3d", std::nullopt,
                                       SliceDefinition::Content::action(RingAction::scene(std::move(steps)))},
                       0);
        }),
                  std::nullopt);
        rebuild();
    }

    SliceDefinition stored() const { return t.store->rings().ring(kSceneRingID)->slots[0]; }
    // A slice without a scene reads as an empty list, so a whole-list comparison fails cleanly;
    // indexing the result needs a scene with enough steps.
    std::vector<SceneStep> storedSteps() const { return SceneSteps::of(stored()).value_or(std::vector<SceneStep>{}); }

    // Replaces the editor, so pointers taken earlier from buttons(), menus() or steppers() dangle
    // after this call.
    void rebuild() {
        SliceEditorContext context;
        context.slice = stored();
        context.knobs = t.store->knobs();
        // The definition is read when the change arrives, not when the editor is built, so a
        // second change from the same editor starts from the Ring as the first one left it.
        context.onChange = [this](const SliceDefinition& changed) {
            return slot.place(*t.editor->definition(), 0, changed);
        };
        context.setProblem = [this](const SliceEditorContext::Answer& answer) { answers.push_back(answer); };
        editor.reset(makeSceneEditor(context));
        editor->setAttribute(Qt::WA_DontShowOnScreen);
        editor->resize(320, editor->sizeHint().height());
        editor->show();
    }
    // Runs a queued choice and builds the editor from the store again.
    void settle() {
        // Events run before the rebuild, because deleting the old editor also drops whatever is
        // still queued for its widgets.
        QCoreApplication::processEvents();
        rebuild();
    }

    // Matches the accessible name or the visible text. The index counts matching buttons, not
    // steps: the first "Move step earlier" belongs to the second step, as the first step has none.
    std::vector<PillButton*> buttons(const QString& label) const {
        std::vector<PillButton*> found;
        for (auto* button : editor->findChildren<PillButton*>())
            if (button->accessibleName() == label || button->text() == label) found.push_back(button);
        return found;
    }
    // Tool buttons without a menu are left out, which leaves one for each step, so here the index
    // is the step's index.
    std::vector<QToolButton*> menus() const {
        std::vector<QToolButton*> found;
        for (auto* button : editor->findChildren<QToolButton*>())
            if (button->menu()) found.push_back(button);
        return found;
    }
    // Chooses an item of a step's menu by its title.
    void choose(std::size_t step, const QString& title) {
        // Separators are skipped because a menu section's heading is a separator that can carry
        // text. An unknown title triggers nothing and shows up only in the later comparison with
        // the store.
        for (QAction* item : menus().at(step)->menu()->actions())
            if (item->text() == title && !item->isSeparator()) item->trigger();
        settle();
    }
    // Action steps have no stepper, so an index here can be lower than the step's own index.
    std::vector<SceneLevelStepper*> steppers() const {
        auto all = editor->findChildren<SceneLevelStepper*>();
        return {all.begin(), all.end()};
    }
};

TEST(SceneEditorTests, AddingFromOneStepStoresASecondStepThatHidesOthers) {
    SceneEditorBed bed({SceneStep::level("dimmer", 55)});
    EXPECT_TRUE(bed.buttons("Remove step").empty());
    EXPECT_TRUE(bed.buttons("Move step earlier").empty());
    bed.buttons("Add Step").at(0)->click();
    bed.rebuild();
    EXPECT_EQ(bed.storedSteps(),
              (std::vector<SceneStep>{SceneStep::level("dimmer", 55), SceneStep::action("hideOthers")}));
    EXPECT_EQ(bed.answers, (std::vector<SliceEditorContext::Answer>{std::nullopt}));
    ASSERT_EQ(bed.menus().size(), 2u);
    EXPECT_EQ(bed.menus()[1]->text(), "Hide Others");
    EXPECT_EQ(bed.buttons("Remove step").size(), 2u);
    // With two steps both can be removed, but only the second has a step before it to swap with.
    EXPECT_EQ(bed.buttons("Move step earlier").size(), 1u);
    // The slice went to disk whole: its id, title and symbol with the new steps.
    bed.t.settle();
    const auto file = bed.t.file("rings.json");
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("hideOthers"), std::string::npos);
    EXPECT_EQ(bed.stored().title, "Deep Focus");
}

TEST(SceneEditorTests, FourStepsDisableAddStepUntilOneIsRemoved) {
    SceneEditorBed bed(kSceneFourSteps);
    ASSERT_EQ(bed.menus().size(), 4u);
    EXPECT_FALSE(bed.buttons("Add Step").at(0)->isEnabled());
    // Index 2 is the "hideOthers" step, so the three level steps remain in their old order.
    bed.buttons("Remove step").at(2)->click();
    bed.rebuild();
    EXPECT_EQ(bed.storedSteps(), (std::vector<SceneStep>{SceneStep::level("dimmer", 55), SceneStep::level("timer", 25),
                                                         SceneStep::level("volume", 30)}));
    EXPECT_TRUE(bed.buttons("Add Step").at(0)->isEnabled());
}

TEST(SceneEditorTests, MovingTheSecondStepEarlierSwapsOnlyTheFirstTwo) {
    SceneEditorBed bed(kSceneFourSteps);
    // Index 0 is the button of the second step, the timer at 25, which trades places with the
    // dimmer at 55.
    bed.buttons("Move step earlier").at(0)->click();
    bed.rebuild();
    EXPECT_EQ(bed.storedSteps(), (std::vector<SceneStep>{SceneStep::level("timer", 25), SceneStep::level("dimmer", 55),
                                                         SceneStep::action("hideOthers"),
                                                         SceneStep::level("volume", 30)}));
    EXPECT_EQ(bed.menus()[0]->text(), "Wind-Up Timer");
}

TEST(SceneEditorTests, SwitchingBetweenActionsAndKnobsShowsTheStepperAtTheCatalogValue) {
    SceneEditorBed bed({SceneStep::action("hideOthers"), SceneStep::level("volume", 30)});
    ASSERT_EQ(bed.steppers().size(), 1u);
    EXPECT_EQ(bed.steppers()[0]->text(), "30%");

    // The former Action step had no level to carry over, so it takes the timer's catalog value of
    // 25 and gains a stepper.
    bed.choose(0, "Wind-Up Timer");
    EXPECT_EQ(bed.storedSteps()[0], SceneStep::level("timer", 25));
    ASSERT_EQ(bed.steppers().size(), 2u);
    EXPECT_EQ(bed.steppers()[0]->text(), "25 min");

    // Turning the volume step into an Action drops its level and its stepper, leaving only the
    // timer's.
    bed.choose(1, "Panic Mute");
    EXPECT_EQ(bed.storedSteps()[1], SceneStep::action("panicMute"));
    EXPECT_EQ(bed.steppers().size(), 1u);
    EXPECT_EQ(bed.menus()[1]->text(), "Panic Mute");
}

TEST(SceneEditorTests, TheStepperMovesByTheKnobStepAndStopsAtItsRange) {
    SceneEditorBed bed({SceneStep::level("windowScale", 80)});
    bed.steppers().at(0)->stepUp();
    bed.rebuild();
    EXPECT_EQ(bed.storedSteps()[0], SceneStep::level("windowScale", 100));
    // At the top of the range a further step sends nothing.
    bed.steppers().at(0)->stepUp();
    bed.rebuild();
    EXPECT_EQ(bed.storedSteps()[0], SceneStep::level("windowScale", 100));
    // Only the move from 80 to 100 reached the handler; the attempt at the top produced no change
    // and no answer.
    EXPECT_EQ(bed.answers.size(), 1u);
    bed.steppers().at(0)->stepDown();
    // No rebuild comes between the two steps, so the stepper must count from its own new level:
    // 100 to 80, then 80 to 60.
    bed.steppers().at(0)->stepDown();
    bed.rebuild();
    EXPECT_EQ(bed.storedSteps()[0], SceneStep::level("windowScale", 60));
}

TEST(SceneEditorTests, RendersOneAndFourStepsInBothSchemes) {
    for (const bool dark : {false, true}) {
        SceneEditorBed one({SceneStep::level("dimmer", 55)}, dark);
        saveRender(*one.editor, dark ? "scene-editor-1-dark" : "scene-editor-1-light");
        SceneEditorBed four(kSceneFourSteps, dark);
        saveRender(*four.editor, dark ? "scene-editor-4-dark" : "scene-editor-4-light");
        QMenu* menu = four.menus().at(0)->menu();
        // The menu has not been popped up, so it is given its size here before it is rendered.
        menu->adjustSize();
        saveRender(*menu, dark ? "scene-step-menu-dark" : "scene-step-menu-light");
        EXPECT_EQ(four.steppers().size(), 3u);
    }
}

} // namespace
} // namespace orvane
