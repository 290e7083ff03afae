/*
 * Builds the form for one stored Ring and keeps it equal to the store. The constructor reads the
 * Ring once to decide which controls exist: a custom Ring gets a switch, an app list and Delete,
 * while Everyday gets Reset. Edits go out through RingInspectorModel or the controller, and
 * observers of the Rings, the Knobs and the installed apps lead back to refresh, which writes
 * stored values into the controls. Since refresh can run because of the form's own edits, it
 * blocks signals where a written value could pass for a new edit.
 */
#include "UI/Settings/Editor/RingInspector.hpp"

#include "Core/Actions/AppName.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Editor/Model/RingInspectorModel.hpp"
#include "UI/Settings/Kit/AppIconLabel.hpp"
#include "UI/Settings/Kit/DraftField.hpp"
#include "UI/Settings/Kit/EditorSymbolButton.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Kit/KitLayout.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Kit/PaneHeading.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/QtAppChooser.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

// Keeps the order of the options, so an index in the menu is also the index of the option behind
// it.
std::vector<std::string> centerTitles(const std::vector<RingInspectorModel::CenterOption>& options) {
    std::vector<std::string> titles;
    for (const auto& option : options) titles.push_back(option.title);
    return titles;
}

// Finds the menu entry for the Ring's center. With option ids x, y and z, a center of z gives 2;
// an id that is no longer among the options gives 0, the first entry.
int centerIndex(const std::vector<RingInspectorModel::CenterOption>& options, const RingDefinition& ring) {
    const std::string wanted = ring.center.value_or("");
    const auto it = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.id == wanted; });
    return it == options.end() ? 0 : static_cast<int>(it - options.begin());
}

} // namespace

RingInspector::RingInspector(std::shared_ptr<RingEditorController> controller, const Platform& platform,
                             KitDetent detent, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)), platform_(platform), detent_(std::move(detent)) {
    // The definition is dereferenced unchecked, so an inspector may be created only while its Ring
    // is in the store. The copy serves the first fill; later values come through refresh.
    const RingDefinition ring = *controller_->definition();
    const bool custom = ring.id != RingDefinition::everydayID;
    const bool hub = controller_->navigation().centerSelected();
    RingEditorController& editor = *controller_;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // The heading is set once and refresh leaves it alone, so a move to or from the hub needs a
    // new inspector.
    column->addWidget(new PaneHeading(RingInspectorModel::heading(hub), RingInspectorModel::headingDetail(hub)));

    // The callback keeps a reference to the controller, which stays valid because this widget owns
    // the field and shares ownership of the controller.
    name_ = new DraftField("Name", ring.name, std::nullopt,
                           [&editor](const std::string& typed) { return RingInspectorModel::commitName(editor, typed); });
    column->addWidget(name_);

    if (custom) {
        auto* row = new QHBoxLayout;
        row->addWidget(styledLabel("Enabled", {12.5, QFont::Medium}));
        row->addStretch(1);
        enabled_ = new KitSwitch;
        enabled_->setAccessibleName(QStringLiteral("Enabled"));
        enabled_->setChecked(ring.enabled);
        // Connected after the first setChecked, so filling in the stored value does not count as
        // an edit. The refresh afterwards reads the store and not the clicked state, which is how
        // a refused change is undone on screen.
        QObject::connect(enabled_, &QAbstractButton::toggled, this, [this](bool on) {
            RingInspectorModel::setEnabled(*controller_, on);
            refresh();
        });
        row->addWidget(enabled_);
        column->addLayout(row);
    }

    auto* centerSection = new QVBoxLayout;
    centerSection->setSpacing(6);
    centerSection->addWidget(styledLabel("Pinned center Knob", {11.5, QFont::Medium, true}));
    const auto options = RingInspectorModel::centerOptions(controller_->store().knobs());
    center_ = new SettingsMenu("Center", centerTitles(options), centerIndex(options, ring), [this](int index) {
        // The options are worked out again at the moment of the pick, because the Knobs may have
        // changed since the menu was built. The index is checked against this new list, which also
        // rules out -1 for no entry.
        const auto choices = RingInspectorModel::centerOptions(controller_->store().knobs());
        if (index >= 0 && index < static_cast<int>(choices.size())) {
            RingInspectorModel::setCenter(*controller_, choices[static_cast<std::size_t>(index)].id);
        }
        refresh();
    });
    centerSection->addWidget(center_);
    centerSection->addWidget(styledLabel(
        "Spin or scroll straight away to turn it, without flicking. Holding alone never changes it.",
        {11, QFont::Normal, true}, true));
    column->addLayout(centerSection);

    if (custom) {
        column->addWidget(new Hairline(Qt::Horizontal));
        auto* section = new QVBoxLayout;
        section->setSpacing(6);
        section->addWidget(styledLabel("App Assignment", {12, QFont::DemiBold}));
        // appsNote_ and apps_ stay null for Everyday, so code that runs for both kinds of Ring has
        // to test apps_ first.
        appsNote_ = styledLabel(RingInspectorModel::appsNote(ring.apps), {11, QFont::Normal, true}, true);
        section->addWidget(appsNote_);
        apps_ = new QVBoxLayout;
        apps_->setSpacing(6);
        section->addLayout(apps_);
        PillButton::Options plus;
        plus.symbol = "plus";
        section->addWidget(new PillButton("Assign to App…", plus, [this] {
                               // The chooser lives on the stack for this one call. The new row is
                               // not added here: it appears when the store reports the changed
                               // Ring and refresh runs.
                               QtAppChooser chooser(platform_.workspace, window());
                               RingInspectorModel::assignApp(*controller_, chooser);
                           }),
                           0, Qt::AlignLeft);
        column->addLayout(section);
        showApps(ring);
    }

    column->addWidget(new Hairline(Qt::Horizontal));
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addWidget(new PillButton("Duplicate", {}, [this] { controller_->duplicate(); }));
    actions->addStretch(1);
    // A Ring gets either Delete or Reset, since Everyday can be restored but not removed. Without
    // an alert service the click does nothing, so neither happens unasked.
    if (custom) {
        PillButton::Options red;
        red.tint = QColor(255, 59, 48);
        actions->addWidget(new PillButton("Delete…", red, [this] {
            if (platform_.alerts) RingInspectorModel::askDelete(controller_, *platform_.alerts);
        }));
    } else {
        actions->addWidget(new PillButton("Reset…", {}, [this] {
            if (platform_.alerts) RingInspectorModel::askReset(controller_, *platform_.alerts);
        }));
    }
    column->addLayout(actions);

    // Registered after the controls exist, because refresh uses the name field and the center menu
    // without null checks. Knobs are watched too, as their titles fill that menu.
    connections_.push_back(controller_->store().observeRings([this](const RingsFile&) { refresh(); }));
    connections_.push_back(controller_->store().observeKnobs([this](const KnobsFile&) { refresh(); }));
    // The apps' names and icons come from the installed apps, which may still be being read right after start.
    if (apps_ && platform_.workspace) {
        connections_.push_back(platform_.workspace->observeInstalledApps([this] {
            // Forgetting the shown list forces a rebuild. With apps a and b both shown and stored,
            // showApps would otherwise return early and keep the old names and icons.
            shownApps_.clear();
            refresh();
        }));
    }
}

void RingInspector::refresh() {
    const auto ring = controller_->definition();
    // A Ring gone from the store takes its inspector with it.
    if (!ring) return;
    name_->setValue(ring->name);
    if (enabled_) {
        // setChecked would emit toggled, whose handler writes to the store and calls refresh
        // again.
        const QSignalBlocker quiet(enabled_);
        enabled_->setChecked(ring->enabled);
    }
    const auto options = RingInspectorModel::centerOptions(controller_->store().knobs());
    // Refilled when any title changed, not only the number of them: a renamed Custom Knob shows its new title.
    QStringList titles;
    for (const auto& title : centerTitles(options)) titles << QString::fromStdString(title);
    QStringList shown;
    for (int i = 0; i < center_->count(); ++i) shown << center_->itemText(i);
    if (shown != titles) {
        // Emptying and refilling the menu must not pass for a pick by the user, which would change
        // the stored center.
        const QSignalBlocker quiet(center_);
        center_->clear();
        center_->addItems(titles);
    }
    // Comes after the refill, because the index counts in the new list of options.
    center_->setSelected(centerIndex(options, *ring));
    if (apps_) showApps(*ring);
}

void RingInspector::showApps(const RingDefinition& ring) {
    // The count matters for a Ring without apps: its list equals the initially empty shownApps_,
    // yet the note still has to be set. Such a Ring runs through here each time and adds no rows.
    if (ring.apps == shownApps_ && apps_->count() > 0) return;
    shownApps_ = ring.apps;
    appsNote_->setText(QString::fromStdString(RingInspectorModel::appsNote(ring.apps)));
    // The click that led here may come from a Remove button in one of these rows, by way of
    // removeApp, the store and refresh, so the rows must outlive this call.
    KitLayout::clearLater(*apps_);
    const Workspace* workspace = platform_.workspace.get();
    for (const auto& id : ring.apps) {
        auto* row = new QWidget;
        row->setAccessibleName(QString::fromStdString(appName(workspace, id)));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        // An app that is not installed, or a missing workspace, costs the row its icon only; the
        // row and its Remove button stay, so the assignment can still be taken away.
        if (const auto app = workspace ? workspace->installedApp(id) : std::nullopt) {
            layout->addWidget(new AppIconLabel(app->icon, 16));
        }
        const std::string name = appName(workspace, id);
        layout->addWidget(styledLabel(name, {12}));
        layout->addStretch(1);
        // The id is captured by value, because the Ring passed in need not outlive this call while
        // the button does.
        layout->addWidget(new EditorSymbolButton("minus.circle", "Remove " + name,
                                                 [this, id] { RingInspectorModel::removeApp(*controller_, id); }));
        apps_->addWidget(row);
    }
}

} // namespace orvane
