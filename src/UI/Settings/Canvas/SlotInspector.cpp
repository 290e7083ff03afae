/*
 * Builds a fixed toolbar once and, below it, a content widget that is replaced whenever the
 * sector's slice changes. The toolbar buttons and shortcuts only call the model; what they change
 * comes back through the ring observer, which calls showSlice(). That method compares the stored
 * slice with the one last shown, so changes to other sectors leave the content alone.
 */
#include "UI/Settings/Canvas/SlotInspector.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Canvas/InspectorToolButton.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/Model/EditorCanvasGeometry.hpp"

#include <QKeyCombination>

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvane {

namespace {

// A slice as one line: its symbol, its title and what it is.
QWidget* sliceLine(const SliceDefinition& slice, bool large) {
    // Made without a parent; the layout it is added to takes ownership.
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // An empty slice gets a dotted circle in place of its own symbol.
    auto* symbol = new QLabel(KitSymbol::text(slice.isEmpty() ? "circle.dotted" : slice.symbol));
    symbol->setFont(KitSymbol::font(large ? 22 : 16));
    symbol->setFixedWidth(large ? 28 : 20);
    symbol->setAlignment(Qt::AlignCenter);
    row->addWidget(symbol);
    const auto summary = SlotInspectorModel::summary(slice);
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    auto* title = new QLabel(QString::fromStdString(summary.title));
    TextStyle{large ? 14.0 : 12.5, large ? QFont::DemiBold : QFont::Normal}.apply(*title);
    text->addWidget(title);
    if (large) {
        auto* kind = new QLabel(QString::fromStdString(summary.kind));
        TextStyle{11.5, QFont::Normal, true}.apply(*kind);
        text->addWidget(kind);
    }
    row->addLayout(text, 1);
    // The accessible name includes the kind in both sizes, though the small line does not show it.
    line->setAccessibleName(QString::fromStdString(summary.title + ", " + summary.kind));
    return line;
}

} // namespace

SlotInspector::SlotInspector(RingEditorController& editor, int slot, SlotInspectorModel& model,
                             std::function<void()> back, QWidget* parent)
    : QWidget(parent), editor_(editor), slot_(slot), model_(model), column_(new QVBoxLayout(this)) {
    setAccessibleName(QString::fromStdString(EditorCanvasGeometry::directionTitle(slot)));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(6);
    toolbar->addWidget(new InspectorToolButton(
        {"chevron.left", "Back to Ring settings", "Back to Ring settings", false, true}, std::move(back)));
    // Pointer and length are passed together, so the name need not end in a null character.
    auto* name = new QLabel(QString::fromUtf8(EditorCanvasGeometry::directionName(slot).data(),
                                              static_cast<int>(EditorCanvasGeometry::directionName(slot).size())));
    TextStyle{10.5, QFont::DemiBold, true}.apply(*name);
    // Starts from the font the text style has just set, so size and weight stay and only the
    // family changes. Done before the style, this could be overwritten by it.
    QFont mono = name->font();
    mono.setFamilies({QStringLiteral("monospace")});
    mono.setStyleHint(QFont::Monospace);
    name->setFont(mono);
    toolbar->addWidget(name);
    toolbar->addStretch(1);
    auto* tools = new QHBoxLayout;
    tools->setSpacing(4);
    // An empty slice serves here only to list the tools with their symbols and texts. Whether each
    // is enabled depends on the real slice and is set in showSlice(), which matches buttons to
    // tools by position, so the list must keep the same order for every slice.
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

    // Alt+← and Alt+→ move the sector wherever the focus is in the window.
    const auto shortcut = [&](QKeyCombination keys, bool clockwise) {
        auto* move = new QShortcut(QKeySequence(keys), this);
        move->setContext(Qt::WindowShortcut);
        QObject::connect(move, &QShortcut::activated, this, [this, clockwise] { model_.move(slot_, clockwise); });
    };
    // Left is counterclockwise and right clockwise for every sector, including those in the lower
    // half, where the plate then moves on screen against the arrow.
    shortcut(Qt::ALT | Qt::Key_Left, false);
    shortcut(Qt::ALT | Qt::Key_Right, true);

    watch_ = editor_.store().observeRings([this](const RingsFile&) { showSlice(); });
    // Fills the content for the first time; shown_ is still empty, so the comparison in
    // showSlice() cannot skip it.
    showSlice();
}

void SlotInspector::showSlice() {
    const auto ring = editor_.definition();
    // With no stored definition, or fewer slots than this sector's index, whatever was shown last
    // stays in place.
    if (!ring || static_cast<std::size_t>(slot_) >= ring->slots.size()) return;
    const SliceDefinition& slice = ring->slots[static_cast<std::size_t>(slot_)];
    // The observer runs for any change to the rings file; an equal slice returns here, which
    // avoids rebuilding the widgets and the flicker and lost state that would bring.
    if (shown_ == slice) return;
    shown_ = slice;
    if (content_) {
        // Hiding takes the old content out of the layout at once, while its deletion waits for the
        // event loop, so code still running in one of its widgets does not lose it midway.
        content_->hide();
        content_->deleteLater();
    }
    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 14, 0, 0);
    column->setSpacing(14);
    const auto tools = SlotInspectorModel::tools(slice);
    // Bounded by both lists, since the buttons were made from the empty slice's tools and these
    // come from the current one.
    for (std::size_t i = 0; i < tools.size() && i < tools_.size(); ++i) tools_[i]->setEnabled(tools[i].enabled);
    column->addWidget(new Hairline(Qt::Horizontal));
    column->addWidget(sliceLine(slice, true));
    // The pointer is null unless the slice is a Group. Children get one small line each, and a
    // child that is itself a Group is not opened further.
    if (const auto* children = slice.content.asGroup()) {
        column->addWidget(new Hairline(Qt::Horizontal));
        for (const auto& child : *children) column->addWidget(sliceLine(child, false));
    }
    column_->addWidget(content_);
}

} // namespace orvane
