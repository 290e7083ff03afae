#include "UI/Settings/Editor/PresetInspector.hpp"

#include "Core/Models/EnumCases.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Editor/Model/PresetInspectorModel.hpp"
#include "UI/Settings/Editor/PlayerPermissionsView.hpp"
#include "UI/Settings/Kit/EditorSymbolButton.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Kit/KitLayout.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Kit/PaneHeading.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/QtAppChooser.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orvane {

namespace {

std::vector<std::string> choiceTitles() {
    std::vector<std::string> titles;
    for (const AppRingChoice choice : EnumCases<AppRingChoice>::values) titles.emplace_back(title(choice));
    return titles;
}

} // namespace

PresetInspector::PresetInspector(std::shared_ptr<RingEditorController> controller, AppRingFamily family,
                                 const Platform& platform, KitDetent detent, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), family_(family), platform_(platform),
      detent_(std::move(detent)) {
    const Workspace* workspace = platform_.workspace.get();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(new PaneHeading(PresetInspectorModel::heading(family_), PresetInspectorModel::detail));

    auto* enabledRow = new QHBoxLayout;
    enabledRow->addWidget(styledLabel("Enabled", {12.5, QFont::Medium}));
    enabledRow->addStretch(1);
    enabled_ = new KitSwitch;
    enabled_->setAccessibleName(QStringLiteral("Enabled"));
    enabled_->setChecked(controller_->presetEnabled(family_));
    QObject::connect(enabled_, &QAbstractButton::toggled, this, [this](bool on) {
        controller_->setPresetEnabled(family_, on);
        refresh();
    });
    enabledRow->addWidget(enabled_);
    column->addLayout(enabledRow);

    detected_ = styledLabel({}, {11, QFont::Normal, true}, true);
    column->addWidget(detected_);
    players_ = new QVBoxLayout;
    players_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(players_);
    column->addWidget(new Hairline(Qt::Horizontal));

    auto* overridesSection = new QVBoxLayout;
    overridesSection->setSpacing(6);
    auto* overridesHeader = new QHBoxLayout;
    overridesHeader->addWidget(styledLabel("Per-app Overrides", {12.5, QFont::DemiBold}));
    overridesHeader->addStretch(1);
    PillButton::Options plus;
    plus.symbol = "plus";
    overridesHeader->addWidget(new PillButton("Add…", plus, [this] {
        QtAppChooser chooser(platform_.workspace, window());
        PresetInspectorModel::addOverride(controller_->state(), chooser);
    }));
    overridesSection->addLayout(overridesHeader);
    overridesSection->addWidget(styledLabel("Pick a preset for any app, or Everyday to keep App Rings away from it.",
                                           {11, QFont::Normal, true}, true));
    overrides_ = new QVBoxLayout;
    overrides_->setSpacing(6);
    overridesSection->addLayout(overrides_);
    column->addLayout(overridesSection);
    column->addWidget(new Hairline(Qt::Horizontal));

    auto* copySection = new QVBoxLayout;
    copySection->setSpacing(8);
    copySection->addWidget(styledLabel("Customize a Copy", {12.5, QFont::DemiBold}));
    auto* forRow = new QHBoxLayout;
    forRow->addWidget(styledLabel("For", {12}));
    assignTo_ = new SettingsMenu("For", {}, 0, [this](int index) {
        if (index >= 0 && index < static_cast<int>(targets_.size())) {
            assignToValue_ = targets_[static_cast<std::size_t>(index)].value;
        }
    });
    forRow->addWidget(assignTo_, 1);
    copySection->addLayout(forRow);
    PillButton::Options copyLook;
    copyLook.symbol = "plus.square.on.square";
    copyLook.prominent = true;
    copySection->addWidget(new PillButton("Duplicate as Custom Ring", copyLook, [this] {
                               auto [name, apps] = PresetInspectorModel::copyOf(family_, assignToValue_,
                                                                                platform_.workspace.get());
                               controller_->duplicatePreset(name, std::move(apps));
                           }),
                           0, Qt::AlignLeft);
    column->addLayout(copySection);

    connections_.push_back(
        controller_->store().observeSettings([this](const OrvaneSettings&) { refresh(); }));
    // Right after start the installed apps may still be being read.
    if (workspace) connections_.push_back(workspace->observeInstalledApps([this] { showInstalled(); }));
    showInstalled();
}

void PresetInspector::showInstalled() {
    const Workspace* workspace = platform_.workspace.get();
    detected_->setText(QString::fromStdString(PresetInspectorModel::detectedLine(family_, workspace)));
    targets_ = PresetInspectorModel::copyTargets(family_, workspace);
    QStringList titles;
    int selected = 0;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        titles << QString::fromStdString(targets_[i].title);
        if (targets_[i].value == assignToValue_) selected = static_cast<int>(i);
    }
    // The choice made stays while its app is still found.
    assignTo_->clear();
    assignTo_->addItems(titles);
    assignTo_->setSelected(selected);
    assignToValue_ = targets_[static_cast<std::size_t>(selected)].value;
    refresh();
}

void PresetInspector::refresh() {
    const bool on = controller_->presetEnabled(family_);
    {
        const QSignalBlocker quiet(enabled_);
        enabled_->setChecked(on);
    }
    const bool showsPlayers = family_ == AppRingFamily::media && on;
    if (showsPlayers != (players_->count() > 0)) {
        KitLayout::clearLater(*players_);
        if (showsPlayers) players_->addWidget(new PlayerPermissionsView(platform_.workspace, platform_.mediaPlayers));
    }

    KitLayout::clearLater(*overrides_);
    const auto titles = choiceTitles();
    const auto& choices = EnumCases<AppRingChoice>::values;
    for (const auto& entry : PresetInspectorModel::overrides(controller_->state().appRingSettings(),
                                                             platform_.workspace.get())) {
        auto* row = new QWidget;
        row->setAccessibleName(QString::fromStdString(entry.name));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(styledLabel(entry.name, {11.5}));
        layout->addStretch(1);
        const int selected = static_cast<int>(std::find(choices.begin(), choices.end(), entry.choice) - choices.begin());
        auto* picker = new SettingsMenu(entry.name, titles, selected, [this, id = entry.bundleID](int index) {
            if (index < 0 || index >= static_cast<int>(EnumCases<AppRingChoice>::values.size())) return;
            PresetInspectorModel::setOverride(controller_->state(), id,
                                              EnumCases<AppRingChoice>::values[static_cast<std::size_t>(index)]);
        });
        picker->setFixedWidth(96);
        layout->addWidget(picker);
        layout->addWidget(new EditorSymbolButton("minus.circle", "Remove " + entry.name, [this, id = entry.bundleID] {
            PresetInspectorModel::removeOverride(controller_->state(), id);
        }));
        overrides_->addWidget(row);
    }
}

} // namespace orvane
