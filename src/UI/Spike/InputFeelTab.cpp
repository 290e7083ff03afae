#include "UI/Spike/InputFeelTab.hpp"

#include "Core/Models/CornerThumbZone.hpp"
#include "Core/Models/CrownSoundProfile.hpp"
#include "Core/Models/DetentSensitivity.hpp"
#include "Core/Models/HapticStrength.hpp"
#include "Core/Models/TriggerModifier.hpp"
#include "Core/Ring/RingMouseButton.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/DetentPicker.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Spike/LabStatusPill.hpp"
#include "UI/Spike/Model/InputFeelTexts.hpp"
#include "UI/Spike/TestSpinPad.hpp"
#include "UI/Text/PlainText.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

template <class E, std::size_t N>
std::vector<std::string> titles(const std::array<E, N>& cases) {
    std::vector<std::string> result;
    for (E value : cases) result.emplace_back(title(value));
    return result;
}

template <class E, std::size_t N>
int indexOf(const std::array<E, N>& cases, E value) {
    return int(std::find(cases.begin(), cases.end(), value) - cases.begin());
}

} // namespace

InputFeelTab::InputFeelTab(FeelLabContext context, QWidget* parent) : QWidget(parent), context_(std::move(context)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(20);
    row->addWidget(padColumn(), 0, Qt::AlignTop);
    row->addWidget(controlsColumn(), 1);
    setMinimumHeight(440);

    AppState& state = context_.state;
    observers_.push_back(state.store().observeSettings([this](const OrvaneSettings&) {
        showSettings();
        showHardware();
    }));
    observers_.push_back(state.isAccessibilityTrusted().observe([this](bool) { showHardware(); }));
    observers_.push_back(state.angularVelocityDegreesPerSec().observe(
        [this](double velocity) { velocity_->display({InputFeelTexts::velocity(velocity), true}); }));
    showSettings();
    showHardware();
}

QWidget* InputFeelTab::padColumn() {
    auto* column = new QWidget;
    column->setFixedWidth(TestSpinPad::padWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    pad_ = new TestSpinPad(context_.state, context_.platform.clock);
    layout->addWidget(pad_, 0, Qt::AlignHCenter);

    auto* hints = new QVBoxLayout;
    hints->setSpacing(4);
    auto* first = styledLabel(InputFeelTexts::padHint, {12, QFont::DemiBold});
    first->setAlignment(Qt::AlignHCenter);
    hint_ = styledLabel({}, {11, QFont::Normal, true});
    hint_->setAlignment(Qt::AlignHCenter);
    hint_->setWordWrap(true);
    hints->addWidget(first);
    hints->addWidget(hint_);
    layout->addLayout(hints);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(new PillButton("Test Single Click", {}, [this] { context_.state.auditionCrownTick(); }));
    buttons->addWidget(new PillButton("Reset Counter", {}, [this] { context_.state.resetCounter(); }));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return column;
}

QWidget* InputFeelTab::controlsColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    // The sound profiles, two to a row; each one auditions itself through the sound engine when chosen.
    layout->addWidget(styledLabel("6 Crown Sound Profiles", {13, QFont::DemiBold}));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    const auto& profiles = allCases<CrownSoundProfile>();
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const CrownSoundProfile profile = profiles[i];
        auto* button = new PillButton(std::string(title(profile)), {"circle.fill", false, std::nullopt, false},
                                      [this, profile] { context_.state.setCrownSound(profile); });
        profiles_.push_back(button);
        grid->addWidget(button, int(i / 2), int(i % 2), Qt::AlignLeft);
    }
    layout->addLayout(grid);
    layout->addWidget(new Hairline(Qt::Horizontal));
    layout->addWidget(settingsGrid());
    layout->addWidget(new Hairline(Qt::Horizontal));
    layout->addWidget(hardwareSection());
    layout->addStretch(1);
    return column;
}

QWidget* InputFeelTab::settingsGrid() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    AppState& state = context_.state;
    int row = 0;
    const auto add = [&](const char* title, QWidget* control) {
        grid->addWidget(styledLabel(title, {12, QFont::Normal, true}), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(control, row++, 1, Qt::AlignLeft | Qt::AlignVCenter);
    };
    const auto& triggers = allCases<TriggerModifier>();
    // The case lists are static, so the controls' callbacks look them up again rather than capture them.
    trigger_ = new SettingsMenu(
        "Trigger Key", titles(triggers), indexOf(triggers, state.triggerModifier()),
        [&state](int i) { state.setTriggerModifier(allCases<TriggerModifier>()[std::size_t(i)]); });
    add("Trigger Key", trigger_);
    mouseButton_ = new SettingsMenu("Mouse Button", titles(kAllRingMouseButtons),
                                    indexOf(kAllRingMouseButtons, state.ringMouseButton()), [&state](int i) {
                                        state.setRingMouseButton(kAllRingMouseButtons[std::size_t(i)]);
                                    });
    mouseButton_->setToolTip(plainToolTip(
        QStringLiteral("Hold to open the Ring at the pointer; a quick tap keeps it open until you click")));
    add("Mouse Button", mouseButton_);
    const auto& corners = allCases<CornerThumbZone>();
    corner_ = new SettingsMenu("Thumb Corner", titles(corners), indexOf(corners, state.cornerZone()),
                               [&state](int i) { state.setCornerZone(allCases<CornerThumbZone>()[std::size_t(i)]); });
    add("Thumb Corner", corner_);
    const auto& sensitivities = allCases<DetentSensitivity>();
    sensitivity_ = new DetentPicker(
        titles(sensitivities), indexOf(sensitivities, state.sensitivity()),
        [&state](int i) { state.setSensitivity(allCases<DetentSensitivity>()[std::size_t(i)]); }, context_.detent);
    sensitivity_->setAccessibleName(QStringLiteral("Sensitivity"));
    add("Sensitivity", sensitivity_);
    const auto& strengths = allCases<HapticStrength>();
    strength_ = new DetentPicker(
        titles(strengths), indexOf(strengths, state.hapticStrength()),
        [&state](int i) { state.setHapticStrength(allCases<HapticStrength>()[std::size_t(i)]); }, context_.detent);
    strength_->setAccessibleName(QStringLiteral("Haptics"));
    add("Haptics", strength_);
    grid->setColumnStretch(2, 1);
    return box;
}

QWidget* InputFeelTab::hardwareSection() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->addWidget(styledLabel("Hardware & Engine Telemetry", {12, QFont::DemiBold}));
    header->addStretch(1);
    grant_ = new PillButton("Grant Accessibility…", {std::nullopt, true, std::nullopt, false},
                            [this] { context_.state.refreshPermissions(true); });
    header->addWidget(grant_);
    column->addLayout(header);

    // Five pills, two to a row so the column stays narrow.
    auto* pills = new QGridLayout;
    pills->setHorizontalSpacing(12);
    pills->setVerticalSpacing(6);
    trackpads_ = new LabStatusPill(InputFeelTexts::trackpads(0));
    touchpad_ = new LabStatusPill(InputFeelTexts::touchpadSize({}));
    haptics_ = new LabStatusPill(InputFeelTexts::haptics(false, HapticStrength::off));
    eventTap_ = new LabStatusPill(InputFeelTexts::eventTap(false));
    velocity_ = new LabStatusPill({InputFeelTexts::velocity(context_.state.angularVelocityDegreesPerSec().get()), true});
    pills->addWidget(trackpads_, 0, 0, Qt::AlignLeft);
    pills->addWidget(touchpad_, 0, 1, Qt::AlignLeft);
    pills->addWidget(haptics_, 1, 0, Qt::AlignLeft);
    pills->addWidget(eventTap_, 1, 1, Qt::AlignLeft);
    pills->addWidget(velocity_, 2, 0, Qt::AlignLeft);
    pills->setColumnStretch(2, 1);
    column->addLayout(pills);
    return box;
}

void InputFeelTab::showSettings() {
    const AppState& state = context_.state;
    hint_->setText(QString::fromStdString(InputFeelTexts::triggerHint(state.triggerModifier())));
    const auto& profiles = allCases<CrownSoundProfile>();
    for (std::size_t i = 0; i < profiles.size(); ++i) profiles_[i]->setProminent(profiles[i] == state.crownSound());
    // Settings changed elsewhere (the settings window) show here too; a segmented picker moves with its detent, as
    // the kit's controls do for any change of what they show.
    trigger_->setSelected(indexOf(allCases<TriggerModifier>(), state.triggerModifier()));
    mouseButton_->setSelected(indexOf(kAllRingMouseButtons, state.ringMouseButton()));
    corner_->setSelected(indexOf(allCases<CornerThumbZone>(), state.cornerZone()));
    if (const int i = indexOf(allCases<DetentSensitivity>(), state.sensitivity()); sensitivity_->selected() != i) {
        sensitivity_->select(i);
    }
    if (const int i = indexOf(allCases<HapticStrength>(), state.hapticStrength()); strength_->selected() != i) {
        strength_->select(i);
    }
}

void InputFeelTab::showHardware() {
    const AppState& state = context_.state;
    const bool trusted = state.isAccessibilityTrusted().get();
    grant_->setVisible(!trusted);
    eventTap_->display(InputFeelTexts::eventTap(trusted));
    const auto& haptics = context_.platform.haptics;
    haptics_->display(InputFeelTexts::haptics(haptics && haptics->isAvailable(), state.hapticStrength()));
}

void InputFeelTab::showEvent(QShowEvent* event) {
    // Each time the tab comes on screen: the permissions without asking, and the touchpads as they are now.
    context_.state.refreshPermissions(false);
    std::vector<TouchDeviceInfo> devices;
    if (const auto& touch = context_.platform.touchDevices; touch && touch->isAvailable()) {
        for (const auto& device : touch->createList().devices) devices.push_back(device->info());
    }
    trackpads_->display(InputFeelTexts::trackpads(int(devices.size())));
    touchpad_->display(InputFeelTexts::touchpadSize(devices));
    showHardware();
    QWidget::showEvent(event);
}

} // namespace orvane
