/*
 * Builds the panel for one slot of the Ring: a toolbar, the slice's editor and, for a Group, the
 * editor of its children. Edits go out through SlotInspectorModel, and changes come back through
 * the store's observers, which call showSlice to bring the widgets in line with the stored Ring.
 * Widgets are updated in place where possible and replaced when the slot holds another slice. The
 * column's order matters: toolbar and hairline have to be there before the first showSlice.
 */
#include "UI/Settings/Editor/Canvas/SlotInspector.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Editor/Canvas/InspectorToolButton.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Model/EditorCanvasGeometry.hpp"
#include "UI/Settings/SliceEditor/GroupChildrenEditor.hpp"
#include "UI/Settings/SliceEditor/SliceEditor.hpp"
#include "UI/Text/PlainText.hpp"

#include <QKeyCombination>

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvane {

SlotInspector::SlotInspector(RingEditorController& editor, int slot, SlotInspectorModel& model,
                             std::function<void()> back, const Platform* platform, KitDetent detent,
                             QWidget* parent)
    : QWidget(parent), editor_(editor), slot_(slot), model_(model), column_(new QVBoxLayout(this)),
      platform_(platform), detent_(std::move(detent)) {
    setAccessibleName(QString::fromStdString(EditorCanvasGeometry::directionTitle(slot)));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(14);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(6);
    toolbar->addWidget(new InspectorToolButton(
        {"chevron.left", "Back to Ring settings", "Back to Ring settings", false, true}, std::move(back)));
    auto* name = new PlainLabel(QString::fromUtf8(EditorCanvasGeometry::directionName(slot).data(),
                                                  static_cast<int>(EditorCanvasGeometry::directionName(slot).size())));
    TextStyle{10.5, QFont::DemiBold, true}.apply(*name);
    QFont mono = name->font();
    mono.setFamilies({QStringLiteral("monospace")});
    mono.setStyleHint(QFont::Monospace);
    name->setFont(mono);
    toolbar->addWidget(name);
    toolbar->addStretch(1);
    auto* tools = new QHBoxLayout;
    tools->setSpacing(4);
    // The empty slice serves just to get the tools' kinds, symbols and texts. Their enabled states
    // are set in showSlice, which matches buttons to tools by position, so the order must not
    // depend on the slice.
    for (const auto& tool : SlotInspectorModel::tools(SliceDefinition::empty({}))) {
        std::function<void()> act;
        switch (tool.kind) {
        case SlotInspectorModel::Tool::Kind::moveCounterclockwise: act = [this] { model_.move(slot_, false); }; break;
        case SlotInspectorModel::Tool::Kind::moveClockwise: act = [this] { model_.move(slot_, true); }; break;
        case SlotInspectorModel::Tool::Kind::clear: act = [this] { model_.clear(slot_); }; break;
        }
        tools_.push_back(new InspectorToolButton({tool.symbol, tool.help, tool.label, tool.destructive, false}, act));
        tools->addWidget(tools_.back());
    }
    toolbar->addLayout(tools);
    column_->addLayout(toolbar);
    column_->addWidget(new Hairline(Qt::Horizontal));

    // Alt+← and Alt+→ move the sector wherever the focus is in the window.
    const auto shortcut = [&](QKeyCombination keys, bool clockwise) {
        auto* move = new QShortcut(QKeySequence(keys), this);
        move->setContext(Qt::WindowShortcut);
        QObject::connect(move, &QShortcut::activated, this, [this, clockwise] { model_.move(slot_, clockwise); });
    };
    shortcut(Qt::ALT | Qt::Key_Left, false);
    shortcut(Qt::ALT | Qt::Key_Right, true);

    const auto follow = [this](const auto&) { showSlice(); };
    watches_.push_back(editor_.store().observeRings(follow));
    watches_.push_back(editor_.store().observeKnobs(follow));
    // Fills the panel for the first time, once the toolbar's buttons exist to be enabled or
    // disabled.
    showSlice();
}

void SlotInspector::showSlice() {
    // `ring_` is what the edit callbacks below hand to the model along with a change. If there is
    // no Ring, the widgets stay as they are and those callbacks return nothing.
    ring_ = editor_.definition();
    if (!ring_ || static_cast<std::size_t>(slot_) >= ring_->slots.size()) return;
    const SliceDefinition& slice = ring_->slots[static_cast<std::size_t>(slot_)];
    const KnobsFile& knobs = editor_.store().knobs();
    const auto tools = SlotInspectorModel::tools(slice);
    for (std::size_t i = 0; i < tools.size() && i < tools_.size(); ++i) tools_[i]->setEnabled(tools[i].enabled);

    // Another slice identifier is another slice: a fresh editor, with a clear problem line.
    if (sliceEditor_ && sliceEditor_->context().slice.id == slice.id) {
        sliceEditor_->show(slice, knobs);
    } else {
        if (sliceEditor_) {
            sliceEditor_->hide();
            // deleteLater keeps the old editor alive until the event loop runs again, so a call
            // still running inside it can return.
            sliceEditor_->deleteLater();
        }
        SliceEditorContext context;
        context.slice = slice;
        context.allowsGroup = true;
        context.knobs = knobs;
        // Looks up `ring_` when the change happens, not when the editor is built, so an editor
        // kept over several refreshes works on the Ring last shown.
        context.onChange = [this](const SliceDefinition& changed) {
            return ring_ ? model_.place(*ring_, slot_, changed) : std::nullopt;
        };
        context.onKnobs = [this](const KnobsFile& changed) { return model_.saveKnobs(changed); };
        context.platform = platform_;
        context.detent = detent_;
        sliceEditor_ = new SliceEditor(std::move(context));
        // Index 2 is the place right after toolbar and hairline, which keeps a replaced editor
        // above the children that are appended to the end.
        column_->insertWidget(2, sliceEditor_);
    }
    showChildren(slice);
}

// `children_` and `childrenDivider_` are set and cleared together, and null means that no Group is
// shown. Clearing them at once matters, as the widgets themselves go later and the next call must
// not touch them.
void SlotInspector::showChildren(const SliceDefinition& slice) {
    const auto* children = slice.content.asGroup();
    if (!children) {
        if (children_) {
            // The Type picker that turned the Group into something else may still be running.
            children_->hide();
            children_->deleteLater();
            childrenDivider_->hide();
            childrenDivider_->deleteLater();
            children_ = nullptr;
            childrenDivider_ = nullptr;
        }
        return;
    }
    // An existing children editor is reused even when the Group is another slice than before.
    if (children_) {
        children_->show(*children, editor_.store().knobs());
        return;
    }
    GroupChildrenEditor::Callbacks callbacks;
    callbacks.add = [this](const SliceDefinition& child) { model_.addChild(slot_, child); };
    callbacks.remove = [this](int child) { model_.removeChild(slot_, child); };
    callbacks.move = [this](int child, int offset) { model_.moveChild(slot_, child, offset); };
    callbacks.replace = [this](int child, const SliceDefinition& changed) {
        return ring_ ? model_.replaceChild(*ring_, slot_, child, changed) : std::nullopt;
    };
    callbacks.onKnobs = [this](const KnobsFile& changed) { return model_.saveKnobs(changed); };
    SettingsNavigation& nav = editor_.navigation();
    childrenDivider_ = new Hairline(Qt::Horizontal);
    column_->addWidget(childrenDivider_);
    // The open child is kept in the navigation, not here, so a newly built editor starts with the
    // child chosen there. The callback holds a reference to that navigation, which has to outlive
    // this editor.
    children_ = new GroupChildrenEditor(*children, nav.child(), [&nav](std::optional<int> child) { nav.setChild(child); },
                                        editor_.store().knobs(), std::move(callbacks), platform_, detent_);
    column_->addWidget(children_);
}

} // namespace orvane
