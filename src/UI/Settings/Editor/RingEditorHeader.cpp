#include "UI/Settings/Editor/RingEditorHeader.hpp"

#include "Core/Models/EnumCases.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Editor/Model/RingEditorHeaderModel.hpp"
#include "UI/Settings/Kit/CardSurface.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Kit/PaneHeading.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvane {

namespace {

// "Preset": small secondary text on a faint capsule of the text colour.
class HeaderPresetBadge final : public PlainLabel {
public:
    HeaderPresetBadge() : PlainLabel(QStringLiteral("Preset")) {
        TextStyle{10.5, QFont::DemiBold, true}.apply(*this);
        setContentsMargins(7, 2, 7, 2);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        const QRectF box(rect());
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(capsule, KitColors::at(palette().color(QPalette::WindowText), 0.06));
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

RingEditorHeader::RingEditorHeader(std::shared_ptr<RingEditorController> controller,
                                   std::shared_ptr<RingEditorPacks> packs, KitDetent detent,
                                   std::function<void(const Ring&)> openPractice, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), packs_(std::move(packs)), detent_(std::move(detent)),
      openPractice_(std::move(openPractice)) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(12);
    titleBlock_ = new QWidget;
    row_->addWidget(titleBlock_, 0, Qt::AlignVCenter);
    row_->addStretch(1);
    row_->addSpacing(8);

    chip_ = new CardSurface(15);
    chip_->setFixedHeight(30);
    row_->addWidget(chip_, 0, Qt::AlignVCenter);

    PillButton::Options packsLook;
    packsLook.symbol = "shippingbox";
    auto* packsButton = new PillButton("Packs", packsLook, nullptr);
    packsButton->setToolTip(plainToolTip(QStringLiteral("Share a layout or add a starter Ring")));
    packsMenu_ = new QMenu(packsButton);
    packsMenu_->setAccessibleName(QStringLiteral("Packs"));
    packsMenu_->addAction(QStringLiteral("Import Ring…"), this, [this] { packs_->importPack(); });
    exportItem_ = packsMenu_->addAction(QStringLiteral("Export This Ring…"), this, [this] { packs_->exportPack(); });
    QMenu* starters = packsMenu_->addMenu(QStringLiteral("Add Starter Ring"));
    for (const StarterPack starter : EnumCases<StarterPack>::values) {
        const std::string_view name = rawValue(starter);
        starters->addAction(menuText(name), this,
                            [this, starter] { packs_->installStarter(starter); });
    }
    QObject::connect(packsButton, &QAbstractButton::clicked, this, [this, packsButton] {
        exportItem_->setEnabled(packs_->canExport());
        packsMenu_->popup(packsButton->mapToGlobal(QPoint(0, packsButton->rect().bottom() + 4)));
    });
    row_->addWidget(packsButton, 0, Qt::AlignVCenter);

    PillButton::Options practiceLook;
    practiceLook.symbol = "play.fill";
    practiceLook.prominent = true;
    practice_ = new PillButton("Practice", practiceLook, [this] {
        if (const auto shown = controller_->displayRing(); shown && openPractice_) openPractice_(*shown);
    });
    practice_->setToolTip(
        plainToolTip(QStringLiteral("Try this Ring with simulated values; nothing on your computer changes")));
    row_->addWidget(practice_, 0, Qt::AlignVCenter);

    SettingsNavigation& nav = controller_->navigation();
    RingStore& store = controller_->store();
    connections_.push_back(nav.ring().observe([this](const EditorRingID&) { refresh(); }));
    connections_.push_back(store.observeRings([this](const RingsFile&) { refresh(); }));
    connections_.push_back(store.observeEverydayRing([this](const Ring&) { refresh(); }));
    connections_.push_back(store.observeCustomRings([this](const std::vector<CompiledRing>&) { refresh(); }));
    connections_.push_back(store.observeSettings([this](const OrvaneSettings&) {
        feelPresetChange();
        refresh();
    }));
    // The apps' names come from the installed apps, which may still be being read right after start.
    if (const Workspace* workspace = controller_->workspace())
        connections_.push_back(workspace->observeInstalledApps([this] { refresh(); }));
    shownFamilies_ = controller_->state().appRingSettings().enabled;
    refresh();
}

void RingEditorHeader::feelPresetChange() {
    const auto& enabled = controller_->state().appRingSettings().enabled;
    if (enabled == shownFamilies_) return;
    shownFamilies_ = enabled;
    if (controller_->navigation().ring().get().presetFamily()) detent_.tick();
}

namespace {

// Puts `fresh` where `old` was; the old one goes once control is back in the event loop, as it may be running the
// click that caused the change.
void replaceLater(QLayout& layout, QWidget*& slot, QWidget* fresh) {
    delete layout.replaceWidget(slot, fresh);
    slot->hide();
    slot->deleteLater();
    slot = fresh;
}

} // namespace

void RingEditorHeader::refresh() {
    const EditorRingID& ring = controller_->navigation().ring();
    const auto shown = controller_->displayRing();
    const AppRingFamily* family = ring.presetFamily();

    auto* titleBlock = new QWidget;
    auto* block = new QVBoxLayout(titleBlock);
    block->setContentsMargins(2, 0, 0, 0);
    block->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    const std::string title = RingEditorHeaderModel::title(shown);
    auto* heading = new PaneHeading(title, std::nullopt, kPageHeading);
    heading->setAccessibleName(QString::fromStdString(title));
    titleRow->addWidget(heading, 0, Qt::AlignVCenter);
    if (family) titleRow->addWidget(new HeaderPresetBadge, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    block->addLayout(titleRow);
    auto* subtitle = new PlainLabel(QString::fromStdString(RingEditorHeaderModel::subtitle(
        ring, controller_->definition(), controller_->state().ringOpening(), controller_->workspace())));
    subtitle->setObjectName(QStringLiteral("headerSubtitle"));
    TextStyle{12, QFont::Normal, true}.apply(*subtitle);
    block->addWidget(subtitle);
    replaceLater(*row_, titleBlock_, titleBlock);

    auto* chip = new CardSurface(15);
    chip->setFixedHeight(30);
    presetSwitch_ = nullptr;
    if (family) {
        const AppRingFamily shownFamily = *family;
        const bool on = controller_->presetEnabled(shownFamily);
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(10, 0, 10, 0);
        chipRow->setSpacing(6);
        auto* state = new PlainLabel(on ? QStringLiteral("Enabled") : QStringLiteral("Off"));
        TextStyle{12, QFont::Medium, true}.apply(*state);
        chipRow->addWidget(state, 0, Qt::AlignVCenter);
        presetSwitch_ = new KitSwitch;
        presetSwitch_->setAccessibleName(QString::fromStdString(RingEditorHeaderModel::presetSwitchLabel(shownFamily)));
        presetSwitch_->setChecked(on);
        QObject::connect(presetSwitch_, &QAbstractButton::toggled, presetSwitch_, [this, shownFamily](bool wanted) {
            controller_->setPresetEnabled(shownFamily, wanted);
        });
        chipRow->addWidget(presetSwitch_, 0, Qt::AlignVCenter);
    }
    replaceLater(*row_, chip_, chip);
    chip_->setVisible(family != nullptr);
    practice_->setEnabled(shown.has_value());
}

} // namespace orvane
