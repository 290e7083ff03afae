/*
 * Puts the ring canvas with a line of help below it, or a notice in their place when there is no
 * ring to show. What the user does on the canvas goes to the selection object; what is shown comes
 * back from the editor's navigation and store, whose changes all lead to one refresh(). That
 * method reads everything afresh, so the order in which the changes are reported does not matter.
 */
#include "UI/Settings/Editor/Canvas/EditorCanvasArea.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/Kit/SettingsCard.hpp"
#include "UI/Text/PlainText.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

namespace {

QWidget* unbuiltNotice() {
    auto* card = new SettingsCard(std::nullopt, std::nullopt);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(8);
    // This stretch and the one after the description share the spare height, which keeps the text
    // in the middle of the card.
    column->addStretch(1);
    auto* symbol = new PlainLabel(KitSymbol::text("exclamationmark.triangle"));
    symbol->setFont(KitSymbol::font(36));
    symbol->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    auto* title = new PlainLabel(QStringLiteral("This Ring couldn't be built"));
    TextStyle{15, QFont::DemiBold}.apply(*title);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* description = new PlainLabel(QStringLiteral("Check the recovery note above, or reset it in the inspector."));
    TextStyle{12, QFont::Normal, true}.apply(*description);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    column->addWidget(description);
    column->addStretch(1);
    card->addRow(content);
    card->setAccessibleName(title->text());
    // Lets the card fill the room the canvas would have taken.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return card;
}

} // namespace

// The callbacks hold `selection` by reference and the area keeps a reference to `editor`, so both
// have to outlive this widget.
EditorCanvasArea::EditorCanvasArea(RingEditorController& editor, RingEditorSelection& selection,
                                   std::shared_ptr<const Clock> clock, std::function<bool()> reduceMotion,
                                   QWidget* parent)
    : QWidget(parent),
      editor_(editor),
      canvas_(new EditorCanvas({[&selection](int slot) { selection.selectSlot(slot); },
                                [&selection](int child) { selection.selectChild(child); },
                                [&selection] { selection.selectCenter(); },
                                [&selection] { selection.clearSelection(); },
                                [&selection](int from, int to) { selection.swapSlots(from, to); }},
                               std::move(clock), std::move(reduceMotion))),
      hint_(new PlainLabel),
      notice_(unbuiltNotice()) {
    setAccessibleName(QStringLiteral("Ring canvas"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The canvas and the notice both have stretch 1, but refresh() shows one of them at a time, so
    // the visible one gets the whole spare height.
    column->addWidget(canvas_, 1);
    TextStyle{11, QFont::Normal, true}.apply(*hint_);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    hint_->setContentsMargins(8, 0, 8, 0);
    column->addWidget(hint_);
    column->addWidget(notice_, 1);
    notice_->hide();

    // The reported value is ignored and its type left open, so one handler serves observers that
    // pass different types.
    const auto follow = [this](const auto&) { refresh(); };
    SettingsNavigation& nav = editor_.navigation();
    RingStore& store = editor_.store();
    connections_.push_back(nav.ring().observe(follow));
    connections_.push_back(nav.slot().observe(follow));
    connections_.push_back(nav.child().observe(follow));
    connections_.push_back(nav.centerSelected().observe(follow));
    connections_.push_back(store.observeRings(follow));
    connections_.push_back(store.observeEverydayRing(follow));
    connections_.push_back(store.observeCustomRings(follow));
    connections_.push_back(store.observeSettings(follow));
    // Fills the area from the current state without waiting for a first change.
    refresh();
}

// Asks whether the notice was hidden explicitly, so the answer holds even while the window itself
// is not on screen; isVisible() would be false then.
bool EditorCanvasArea::showsNotice() const { return !notice_->isHidden(); }

// With no ring the canvas is hidden and keeps the last one it was given. A ring without a
// definition of its own is shown read-only, which also picks the help text.
void EditorCanvasArea::refresh() {
    const auto ring = editor_.displayRing();
    const bool editable = editor_.definition().has_value();
    notice_->setVisible(!ring);
    canvas_->setVisible(ring.has_value());
    hint_->setVisible(ring.has_value());
    if (!ring) return;
    // Each of these three calls may rebuild the canvas's model, and for a moment the new ring
    // stands with the old selection. That is not painted, since the repaints they ask for wait
    // until control returns to the event loop.
    canvas_->setRing(*ring, editable);
    const SettingsNavigation& nav = editor_.navigation();
    canvas_->setSelection(nav.slot().get(), nav.child().get(), nav.centerSelected().get());
    canvas_->setAccent(rgb(editor_.store().settings().appearance.palette));
    hint_->setText(editable ? QStringLiteral("Click a sector to edit, “+” to add, or the center hub to pin a Knob. "
                                             "Drag any sector onto another to swap.")
                            : QStringLiteral("Presets are read-only. Duplicate one in the inspector to customize it."));
}

} // namespace orvane
