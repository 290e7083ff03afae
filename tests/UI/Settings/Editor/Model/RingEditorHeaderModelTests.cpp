#include "UI/Settings/Editor/Model/RingEditorHeaderModel.hpp"

#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/Sim/SimWorkspace.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(RingEditorHeaderModelTests, TheSubtitleSaysWhenTheSelectedRingOpens) {
    ManualClock clock;
    auto scheduler = std::make_shared<ManualScheduler>(clock);
    sim::SimWorkspace workspace(scheduler);
    workspace.install({"org.gnome.Nautilus", "Files", "", "/usr/share/applications/org.gnome.Nautilus.desktop"});
    const auto custom = [](bool enabled, std::vector<std::string> apps) {
        auto ring = RingDefinition::blank("66666666-6666-4666-8666-666666666666", "Work");
        ring.enabled = enabled;
        ring.apps = std::move(apps);
        return ring;
    };
    const EditorRingID work = EditorRingID::stored("66666666-6666-4666-8666-666666666666");
    struct Case {
        EditorRingID ring;
        std::optional<RingDefinition> definition;
        RingOpening opening;
        std::string subtitle;
    };
    using Gesture = RingOpening::Gesture;
    const RingOpening rightCtrl{TriggerModifier::fn, Gesture::hold, true};
    const std::vector<Case> cases = {
        {EditorRingID::preset(AppRingFamily::media), std::nullopt, rightCtrl,
         "Opens over media apps when enabled · Tab switches to Everyday"},
        {EditorRingID::preset(AppRingFamily::code), std::nullopt, rightCtrl,
         "Opens over code & docs apps when enabled · Tab switches to Everyday"},
        {EditorRingID::everyday(), RingDefinition::everyday(), rightCtrl, "Hold Right Ctrl anywhere"},
        {EditorRingID::everyday(), RingDefinition::everyday(), {TriggerModifier::controlOption, Gesture::wheel, true},
         "Hold Ctrl+Alt and turn the wheel anywhere"},
        {EditorRingID::everyday(), RingDefinition::everyday(), {TriggerModifier::option, Gesture::wheel, false},
         "Hold Alt and turn the wheel anywhere"},
        {EditorRingID::everyday(), RingDefinition::everyday(), {TriggerModifier::rightOption, Gesture::none, true},
         "Turn on “Hold trigger + mouse wheel” to open it with Right Alt"},
        {work, std::nullopt, rightCtrl, ""},
        {work, custom(false, {"org.gnome.Nautilus"}), rightCtrl,
         "Off · Review this Ring, then enable it in Ring settings"},
        {work, custom(true, {}), rightCtrl, "Shares the trigger · Tab from Everyday reaches it"},
        {work, custom(true, {"com.example.gone", "org.gnome.Nautilus"}), rightCtrl,
         "App Ring · com.example.gone, Files"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RingEditorHeaderModel::subtitle(c.ring, c.definition, c.opening, &workspace), c.subtitle);
    }
}

TEST(RingEditorHeaderModelTests, TitleIsTheShownRingOrRings) {
    EXPECT_EQ(RingEditorHeaderModel::title(Ring::everyday()), Ring::everyday().name());
    EXPECT_EQ(RingEditorHeaderModel::title(std::nullopt), "Rings");
    EXPECT_EQ(RingEditorHeaderModel::presetSwitchLabel(AppRingFamily::code), "Enable Code & Docs App Ring");
}

} // namespace
} // namespace orvane
