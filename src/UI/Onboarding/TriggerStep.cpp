#include "UI/Onboarding/TriggerStep.hpp"

#include "Core/Models/EnumCases.hpp"
#include "Core/Models/TriggerModifier.hpp"
#include "Core/Ring/RingMouseButton.hpp"
#include "UI/Onboarding/WelcomeStepFrame.hpp"
#include "UI/Settings/Kit/KeyChordRecorder.hpp"
#include "UI/Settings/Kit/SettingsCard.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Kit/SettingsRow.hpp"
#include "UI/Settings/Kit/SettingsToggle.hpp"
#include "UI/Settings/Model/TriggersPaneModel.hpp"

#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

template <class Value, class Values>
int indexOf(const Values& values, Value value) {
    const auto found = std::find(values.begin(), values.end(), value);
    return found == values.end() ? 0 : static_cast<int>(found - values.begin());
}

constexpr auto kTriggers = EnumCases<TriggerModifier>::values;

} // namespace

TriggerStep::TriggerStep(const WelcomePageContext& context, QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Pick how the Ring opens"));
    AppState& state = context.state;
    const OrvaneSettings& settings = state.settings();

    // The menu names the keys of this keyboard, as every text that names the trigger does.
    std::vector<std::string> triggerNames;
    for (const TriggerModifier trigger : kTriggers) triggerNames.emplace_back(keyName(trigger));
    trigger_ = new SettingsMenu("Hold to open", triggerNames, indexOf(kTriggers, settings.triggerModifier),
                                [&state](int index) { state.setTriggerModifier(kTriggers[std::size_t(index)]); });

    cornerThumb_ = new SettingsToggle(
        "Corner Thumb + spin", {"One-handed: rest a thumb in a corner and spin", std::nullopt, "hand.thumbsup", {}, true},
        settings.cornerThumbSpinEnabled, [&state](bool on) { state.setCornerThumbSpinEnabled(on); }, context.detent);

    std::vector<std::string> buttonNames;
    for (const RingMouseButton button : kAllRingMouseButtons) buttonNames.emplace_back(title(button));
    mouse_ = new SettingsMenu("Mouse button", buttonNames, indexOf(kAllRingMouseButtons, settings.ringMouseButton),
                              [&state](int index) { state.setRingMouseButton(kAllRingMouseButtons[std::size_t(index)]); });

    KeyChordRecorderModel::Host host;
    host.placeholder = "None";
    host.allowsClear = true;
    host.accept = [](const KeyChord& chord) { return OrvaneSettings::isUsableHotkey(chord); };
    host.onChange = [&state](const std::optional<KeyChord>& chord) {
        OrvaneSettings changed = state.settings();
        changed.hotkey = chord;
        state.setSettings(changed);
    };
    host.layout = context.keyboardLayout.get();
    hotkey_ = new KeyChordRecorder(std::move(host));
    hotkey_->setAccessibleName(QStringLiteral("Toggle hotkey"));

    auto* card = new SettingsCard(std::nullopt, std::nullopt);
    triggerRow_ = new SettingsRow("Hold to open", {std::nullopt, std::nullopt, "keyboard", std::nullopt, true}, trigger_);
    card->addRow(triggerRow_);
    card->addRow(cornerThumb_);
    card->addRow(new SettingsRow("Mouse button", {std::nullopt, std::nullopt, "computermouse", std::nullopt, true}, mouse_));
    card->addRow(new SettingsRow("Toggle hotkey",
                                 {"Opens the Ring and keeps it open", std::nullopt, "command", std::nullopt, false},
                                 hotkey_));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WelcomeStepFrame("keyboard", "Pick how the Ring opens",
                                           "Changes apply immediately, so you can test your trigger before continuing.",
                                           card));
    showSettings(state);
    settingsChanges_ = state.store().observeSettings([this, &state](const OrvaneSettings&) { showSettings(state); });
}

void TriggerStep::showSettings(const AppState& state) {
    const OrvaneSettings& settings = state.settings();
    trigger_->setSelected(indexOf(kTriggers, settings.triggerModifier));
    triggerRow_->setStatus(TriggersPaneModel::triggerKeyStatus(state.ringOpening()));
    cornerThumb_->setOn(settings.cornerThumbSpinEnabled);
    mouse_->setSelected(indexOf(kAllRingMouseButtons, settings.ringMouseButton));
    hotkey_->setChord(settings.hotkey);
}

} // namespace orvane
