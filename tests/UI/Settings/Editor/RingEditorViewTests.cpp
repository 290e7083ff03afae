#include "UI/Ring/AppIconCache.hpp"
#include "UI/Settings/Editor/EditorWindowBed.hpp"
#include "UI/Settings/Editor/PresetInspector.hpp"
#include "UI/Settings/Editor/RingEditorHeader.hpp"
#include "UI/Settings/Editor/RingEditorView.hpp"
#include "UI/Settings/Editor/RingInspector.hpp"
#include "UI/Settings/Kit/AppIconLabel.hpp"
#include "UI/Settings/Kit/DraftField.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Kit/TopEdgeReveal.hpp"
#include "UI/Settings/SliceEditor/Model/KnobSectionModel.hpp"
#include "UI/Settings/Window/SettingsView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

namespace orvane {
namespace {

using testing::EditorWindowBed;
using testing::kWorkID;

TEST(RingEditorView, ShowsTheSelectedRingWithItsInspectorAndFollowsTheSelection) {
    for (const bool dark : {false, true}) {
        EditorWindowBed w(dark);
        ASSERT_NE(w.editor, nullptr);
        EXPECT_NE(dynamic_cast<RingInspector*>(w.editor->inspector()), nullptr);
        EXPECT_EQ(w.subtitle(), QString::fromUtf8("Hold Right Ctrl anywhere"));
        w.save(dark ? "editor-everyday-dark" : "editor-everyday-light");
        // Another trigger key opens the Ring only with the wheel: while that is off, the header says to turn it on.
        OrvaneSettings settings = w.bed.state->settings();
        settings.triggerModifier = TriggerModifier::rightOption;
        settings.modifierScrollEnabled = false;
        w.bed.state->setSettings(settings);
        w.settle();
        EXPECT_EQ(w.subtitle(), QString::fromUtf8("Turn on “Hold trigger + mouse wheel” to open it with Right Alt"));
        w.save(dark ? "editor-everyday-wheel-off-dark" : "editor-everyday-wheel-off-light");
        w.bed.state->setModifierScrollEnabled(true);
        w.settle();
        EXPECT_EQ(w.subtitle(), QString::fromUtf8("Hold Right Alt and turn the wheel anywhere"));

        w.addWork();
        w.nav.setRing(EditorRingID::stored(kWorkID));
        w.settle();
        EXPECT_EQ(w.subtitle(), QString::fromUtf8("App Ring · Files, com.example.gone"));
        ASSERT_NE(w.button("Remove Files"), nullptr);
        ASSERT_NE(w.button("Delete…"), nullptr);
        w.save(dark ? "editor-custom-dark" : "editor-custom-light");

        w.nav.setSlot(2);
        w.settle();
        EXPECT_EQ(dynamic_cast<RingInspector*>(w.editor->inspector()), nullptr);
        w.nav.setSlot(std::nullopt);
        w.settle();
        EXPECT_NE(dynamic_cast<RingInspector*>(w.editor->inspector()), nullptr);

        w.bed.state->setAppRingSettings({{AppRingFamily::media}, {{"org.gnome.Nautilus", AppRingChoice::everyday}}});
        w.nav.setRing(EditorRingID::preset(AppRingFamily::media));
        w.settle();
        EXPECT_NE(dynamic_cast<PresetInspector*>(w.editor->inspector()), nullptr);
        EXPECT_EQ(w.subtitle(), QString::fromUtf8("Opens over media apps when enabled · Tab switches to Everyday"));
        w.save(dark ? "editor-preset-dark" : "editor-preset-light");
    }
}

// The error banner comes in from the top as it fades in and goes the same way, and a new inspector cross-fades with
// the old one; under Reduce Motion both are simply there or gone.
TEST(RingEditorView, TheBannerAndTheInspectorMoveOnTheWindowsClockUnlessMotionIsReduced) {
    for (const bool reduceMotion : {false, true}) {
        EditorWindowBed w(false, reduceMotion);
        RingsFile refused = w.bed.state->store().rings();
        refused.everyday.id = "daily";
        w.editor->controller().save(refused);
        ASSERT_NE(w.editor->banner(), nullptr);
        auto* reveal = dynamic_cast<TopEdgeReveal*>(w.editor->banner()->parentWidget());
        ASSERT_NE(reveal, nullptr);
        const int fullHeight = w.editor->banner()->heightForWidth(reveal->width());
        EXPECT_EQ(reveal->heightForWidth(reveal->width()), reduceMotion ? fullHeight : 0);

        // Another refusal replaces the message in place, fully shown; a success takes the banner away.
        refused = w.bed.state->store().rings();
        refused.custom = {RingDefinition::blank("twin", "One"), RingDefinition::blank("twin", "Two")};
        const auto shownReveals = [&] {
            std::size_t shown = 0;
            // Without a meta-object of its own the reveal is found as a widget.
            for (auto* box : w.editor->findChildren<QWidget*>()) {
                shown += dynamic_cast<TopEdgeReveal*>(box) && box->isVisibleTo(w.editor) ? 1 : 0;
            }
            return shown;
        };
        w.editor->controller().save(refused);
        EXPECT_NE(w.editor->controller().error().get(), "Everyday lost its ID");
        EXPECT_EQ(shownReveals(), 1u);
        reveal = dynamic_cast<TopEdgeReveal*>(w.editor->banner()->parentWidget());
        EXPECT_EQ(reveal->heightForWidth(reveal->width()), w.editor->banner()->heightForWidth(reveal->width()));
        w.editor->controller().save(w.bed.state->store().rings());
        EXPECT_EQ(w.editor->banner(), nullptr);
        EXPECT_EQ(shownReveals(), reduceMotion ? 0u : 1u) << "still fading out";

        w.nav.setSlot(2);
        const auto covers = w.editor->findChildren<QWidget*>(QStringLiteral("crossfadeCover"));
        EXPECT_EQ(covers.size(), reduceMotion ? 0u : 1u);
        if (!covers.empty()) {
            EXPECT_TRUE(covers.front()->isVisible());
        }
    }
}

TEST(RingEditorView, TheRingInspectorCommitsAtOnceAndShowsRefusalsWhereTheyBelong) {
    EditorWindowBed w;
    w.addWork();
    w.nav.setRing(EditorRingID::stored(kWorkID));
    w.settle();
    auto* inspector = dynamic_cast<RingInspector*>(w.editor->inspector());
    ASSERT_NE(inspector, nullptr);

    // A typed name is stored trimmed; the inspector stays, so the field keeps the keyboard.
    const auto type = [&](const QString& text) {
        QLineEdit* field = inspector->nameField()->field();
        field->setText(text);
        Q_EMIT field->textEdited(text);
    };
    type(QStringLiteral("  Studio "));
    w.settle();
    EXPECT_EQ(w.bed.state->store().rings().ring(kWorkID)->name, "Studio");
    EXPECT_EQ(w.editor->inspector(), inspector);
    type(QStringLiteral("   "));
    w.settle();
    EXPECT_EQ(inspector->nameField()->model().problem(), "Names need 1–40 characters");
    EXPECT_EQ(w.bed.state->store().rings().ring(kWorkID)->name, "Studio");

    // The center Knob menu follows the Custom Knobs, a renamed one included.
    SettingsMenu* center = nullptr;
    for (auto* menu : w.editor->inspector()->findChildren<SettingsMenu*>())
        if (menu->accessibleName() == QStringLiteral("Center")) center = menu;
    ASSERT_NE(center, nullptr);
    const auto centerTexts = [&] {
        QStringList texts;
        for (int i = 0; i < center->count(); ++i) texts << center->itemText(i);
        return texts;
    };
    KnobsFile knobs = w.bed.state->store().knobs();
    knobs.custom.push_back(KnobSectionModel::newCustomKnob(knobs));
    knobs.custom.back().title = "Layers";
    ASSERT_EQ(w.editor->controller().saveKnobs(knobs), std::nullopt);
    w.settle();
    EXPECT_TRUE(centerTexts().contains(QStringLiteral("Layers")));
    knobs.custom.back().title = "Brushes";
    ASSERT_EQ(w.editor->controller().saveKnobs(knobs), std::nullopt);
    w.settle();
    EXPECT_TRUE(centerTexts().contains(QStringLiteral("Brushes")));
    EXPECT_FALSE(centerTexts().contains(QStringLiteral("Layers")));

    inspector->enabledSwitch()->click();
    w.settle();
    EXPECT_FALSE(w.bed.state->store().rings().ring(kWorkID)->enabled);
    EXPECT_EQ(w.subtitle(), QString::fromUtf8("Off · Review this Ring, then enable it in Ring settings"));

    w.button("Remove Files")->click();
    w.settle();
    EXPECT_EQ(w.bed.state->store().rings().ring(kWorkID)->apps, std::vector<std::string>{"com.example.gone"});

    // A refused commit shows in the banner until dismissed.
    EXPECT_EQ(w.editor->banner(), nullptr);
    RingsFile tooMany = w.bed.state->store().rings();
    tooMany.everyday.id = "daily";
    w.editor->controller().save(tooMany);
    w.settle();
    ASSERT_NE(w.editor->banner(), nullptr);
    EXPECT_EQ(w.editor->banner()->accessibleName(), QString::fromUtf8("Everyday lost its ID"));
    w.button("Dismiss")->click();
    w.settle();
    EXPECT_EQ(w.editor->banner(), nullptr);

    // Delete asks first; cancelling keeps the Ring, confirming removes it and shows Everyday.
    w.button("Delete…")->click();
    ASSERT_TRUE(w.bed.sim.alerts->isAsking());
    EXPECT_EQ(w.bed.sim.alerts->question().message, "Delete “Studio”?");
    w.bed.sim.alerts->answer(false);
    EXPECT_TRUE(w.bed.state->store().rings().ring(kWorkID));
    w.button("Delete…")->click();
    w.bed.sim.alerts->answer(true);
    w.settle();
    EXPECT_FALSE(w.bed.state->store().rings().ring(kWorkID));
    EXPECT_TRUE(w.nav.ring().get() == EditorRingID::everyday());
    EXPECT_NE(dynamic_cast<RingInspector*>(w.editor->inspector()), nullptr);
    EXPECT_NE(w.button("Reset…"), nullptr);
}

TEST(RingEditorView, TheHeaderSwitchesPresetsOpensPracticeAndOffersPacks) {
    EditorWindowBed w;
    w.nav.setRing(EditorRingID::preset(AppRingFamily::code));
    w.settle();
    auto* header = w.editor->findChild<RingEditorHeader*>();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(header->presetSwitch(), nullptr);
    EXPECT_EQ(header->presetSwitch()->accessibleName(), QString::fromUtf8("Enable Code & Docs App Ring"));
    const int ticks = w.haptics->totalTicksFired();
    header->presetSwitch()->click();
    w.settle();
    EXPECT_EQ(w.bed.state->settings().appRings.enabled, std::set<AppRingFamily>{AppRingFamily::code});
    EXPECT_EQ(w.haptics->totalTicksFired(), ticks + 1);
    // A change made elsewhere ticks too.
    w.bed.state->setAppRingSettings({});
    w.settle();
    EXPECT_EQ(w.haptics->totalTicksFired(), ticks + 2);
    EXPECT_FALSE(header->presetSwitch()->isChecked());

    header->practiceButton()->click();
    EXPECT_EQ(w.practised, std::vector<std::string>{"Code & Docs"});

    // Export is for stored Rings only.
    w.button<PillButton>("Packs")->click();
    const auto items = header->packsMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_FALSE(items[1]->isEnabled());
    header->packsMenu()->close();
    EXPECT_EQ(items[2]->menu()->actions().size(), 7);

    w.nav.setRing(EditorRingID::stored("gone"));
    w.settle();
    EXPECT_FALSE(header->practiceButton()->isEnabled());
    EXPECT_EQ(w.editor->inspector(), nullptr);
}

// An App Ring's apps show the generic program icon until their own has been read off the main thread.
TEST(RingEditorView, AnAppsIconInTheInspectorArrivesAfterItShows) {
    EditorWindowBed w;
    w.bed.sim.appIcons->set("org.gnome.Nautilus", PixelImage(64, 64, 0xffff0000u));
    AppIconCache::shared().setLoader(w.bed.sim.appIcons);
    w.addWork();
    w.nav.setRing(EditorRingID::stored(kWorkID));
    w.settle();
    // Without a meta-object of its own, the label is told from other labels by its type.
    std::vector<AppIconLabel*> icons;
    for (auto* label : w.editor->findChildren<QLabel*>()) {
        if (auto* icon = dynamic_cast<AppIconLabel*>(label)) icons.push_back(icon);
    }
    ASSERT_EQ(icons.size(), 1u); // the app that is not installed has none
    const auto middle = [&] { return icons.front()->pixmap().toImage().pixelColor(8, 8); };
    EXPECT_NE(middle(), QColor(Qt::red));
    w.bed.sim.scheduler->runDue();
    EXPECT_EQ(middle(), QColor(Qt::red));
    w.save("editor-app-icon");
    AppIconCache::shared().setLoader({});
}

// Right after start the installed apps may still be being read: what the editor shows of them (the header's and the
// inspector's app names, the app chooser's list, a preset's "For" choices and players) fills in once they are read,
// in windows already open.
TEST(RingEditorView, WhatItShowsOfTheInstalledAppsFollowsTheirReading) {
    EditorWindowBed w;
    auto& workspace = *w.bed.sim.workspace;
    workspace.readingInstalledApps();
    w.addWork();
    w.nav.setRing(EditorRingID::stored(kWorkID));
    w.settle();
    EXPECT_EQ(w.subtitle(), QString::fromUtf8("App Ring · org.gnome.Nautilus, com.example.gone"));
    EXPECT_NE(w.button("Remove org.gnome.Nautilus"), nullptr);

    // The chooser opened before the reading lands fills once it does.
    int listedBefore = -1;
    QStringList listedAfter;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* list = dialog ? dialog->findChild<QListWidget*>() : nullptr;
        if (!list) return;
        listedBefore = list->count();
        workspace.installedAppsRead();
        for (int row = 0; row < list->count(); ++row) listedAfter << list->item(row)->text();
        list->setCurrentRow(1);
        dialog->accept();
    });
    w.button("Assign to App…")->click();
    w.settle();
    EXPECT_EQ(listedBefore, 0);
    EXPECT_EQ(listedAfter, (QStringList{"Files", "VLC media player"}));
    EXPECT_EQ(w.bed.state->store().rings().custom.back().apps,
              (std::vector<std::string>{"org.gnome.Nautilus", "com.example.gone", "org.videolan.vlc"}));
    EXPECT_NE(w.button("Remove Files"), nullptr);
    EXPECT_NE(w.button("Remove VLC media player"), nullptr);
    EXPECT_TRUE(w.subtitle().startsWith(QString::fromUtf8("App Ring · Files, com.example.gone")));

    workspace.readingInstalledApps();
    w.nav.setRing(EditorRingID::preset(AppRingFamily::media));
    w.settle();
    auto* preset = dynamic_cast<PresetInspector*>(w.editor->inspector());
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->copyTarget()->count(), 1);
    preset->enabledSwitch()->click();
    w.settle();
    const auto players = [&] {
        QStringList names;
        for (auto* widget : preset->findChildren<QWidget*>()) {
            if (widget->accessibleName().startsWith("VLC:")) names << widget->accessibleName();
        }
        return names;
    };
    EXPECT_TRUE(players().isEmpty());
    workspace.installedAppsRead();
    w.bed.sim.mediaPlayers->runAll();
    w.bed.sim.scheduler->runDue();
    w.settle();
    ASSERT_EQ(preset->copyTarget()->count(), 2);
    EXPECT_EQ(preset->copyTarget()->itemText(1), QString("VLC media player"));
    EXPECT_EQ(players(), QStringList{"VLC: Open VLC to allow"});
}

} // namespace
} // namespace orvane
