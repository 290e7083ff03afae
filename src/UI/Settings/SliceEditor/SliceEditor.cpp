/*
 * Builds the rows that edit one slice and keeps them in line with the stored value. An edit goes
 * from a row through SliceEditorRules, which gets send as its way out, to the context's change,
 * whose answer lands in the problem line. Stored values come back through show, which writes them
 * into the context and then refreshes the rows and the payload. The rows are created once in the
 * constructor; from then on syncRows sets their values and visibility.
 */
#include "UI/Settings/SliceEditor/SliceEditor.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/DraftField.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/SliceEditor/Model/SliceEditorRules.hpp"
#include "UI/Settings/SliceEditor/SliceEditorControls.hpp"
#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"
#include "UI/Settings/SliceEditor/SlicePayload.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <cstdlib>

namespace orvane {

namespace {

constexpr TextStyle kSliceRowLabel{11, QFont::Medium, true};

} // namespace

SliceEditor::SliceEditor(SliceEditorContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), kinds_(offeredKinds(context_.allowsGroup)) {
    setAccessibleName(QStringLiteral("Slice"));
    // Set before the payload receives the context, so edits made there report to this line too.
    // problemLine_ is still null here, so no answer may arrive until the constructor has created
    // it.
    context_.setProblem = [this](const SliceEditorContext::Answer& answer) {
        problem_ = answer;
        problemLine_->setText(QString::fromStdString(answer.value_or("")));
        problemLine_->setVisible(answer.has_value());
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* typeRow = new QVBoxLayout;
    typeRow->setSpacing(4);
    typeRow->addWidget(styledLabel("Type", kSliceRowLabel));
    std::vector<std::string> titles;
    // The menu entries stand in the order of kinds_, so the index the menu reports can be used on
    // kinds_ directly.
    for (const SliceKind kind : kinds_) titles.emplace_back(title(kind));
    type_ = new SettingsMenu("Type", titles, 0, [this](int index) {
        if (index < 0 || index >= static_cast<int>(kinds_.size())) return;
        SliceEditorRules::changeKind(context_.slice, kinds_[static_cast<std::size_t>(index)], homeFolder(),
                                     [this](const SliceDefinition& s) { return send(s); });
        // A refused change leaves the picker on the stored kind.
        syncRows();
    });
    typeRow->addWidget(type_);
    column->addLayout(typeRow);

    name_ = new DraftField("Name", context_.slice.title, std::nullopt, [this](const std::string& typed) {
        return SliceEditorRules::rename(context_.slice, typed, [this](const SliceDefinition& s) { return send(s); });
    });
    column->addWidget(name_);

    iconRow_ = new QWidget;
    auto* iconLayout = new QHBoxLayout(iconRow_);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->setSpacing(8);
    icon_ = new DraftField("Icon", SymbolGlyphs::shownName(context_.slice.symbol), std::nullopt,
                           [this](const std::string& typed) {
                               return SliceEditorRules::setSymbol(context_.slice, typed,
                                                                  [this](const SliceDefinition& s) { return send(s); });
                           });
    iconLayout->addWidget(icon_, 1);
    symbol_ = new SliceSymbolButton([this] {
        // Turns null when the editor is destroyed, so a pick that arrives later is dropped before
        // the context is touched.
        QPointer<SliceEditor> alive(this);
        openSymbolPicker(symbol_, context_.slice.symbol, [this, alive](const std::string& picked) {
            if (!alive) return;
            SliceEditorRules::pickSymbol(context_.slice, picked, [this](const SliceDefinition& s) { return send(s); });
            context_.detent.tick();
        });
    });
    iconLayout->addWidget(symbol_, 0, Qt::AlignBottom);
    column->addWidget(iconRow_);

    tintRow_ = new QWidget;
    auto* tintLayout = new QVBoxLayout(tintRow_);
    tintLayout->setContentsMargins(0, 0, 0, 0);
    tintLayout->setSpacing(5);
    tintLayout->addWidget(styledLabel("Accent tint", kSliceRowLabel));
    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(8);
    std::vector<std::optional<RingPalette>> tints{std::nullopt};
    for (const RingPalette palette : allCases<RingPalette>()) tints.emplace_back(palette);
    for (const auto tint : tints) {
        auto* swatch = new SliceTintSwatch(tint, [this, tint] {
            SliceEditorRules::setTint(context_.slice, tint, [this](const SliceDefinition& s) { return send(s); });
            context_.detent.tick();
            // A click toggles a checkable swatch by itself, so clicking the current tint would
            // uncheck it. Reading the stored slice again puts the checks right, also after a
            // refused change.
            syncRows();
        });
        swatches->addWidget(swatch);
        swatches_.push_back(swatch);
    }
    swatches->addStretch(1);
    tintLayout->addLayout(swatches);
    column->addWidget(tintRow_);

    payload_ = new SlicePayload(context_);
    column->addWidget(payload_);

    problemLine_ = new PlainLabel;
    problemLine_->setWordWrap(true);
    problemLine_->setAccessibleName(QStringLiteral("Problem"));
    QFont font = problemLine_->font();
    font.setPointSizeF(10.5);
    problemLine_->setFont(font);
    QPalette ink = problemLine_->palette();
    ink.setColor(QPalette::WindowText, KitColors::orange(OrvaneAccent::isDark(palette())));
    problemLine_->setPalette(ink);
    problemLine_->hide();
    column->addWidget(problemLine_);
    // Runs last because it reaches into the widgets of the rows above; the menu, for one, was
    // created on index 0 and moves to the slice's kind here.
    syncRows();
}

void SliceEditor::show(const SliceDefinition& slice, const KnobsFile& knobs) {
    // An unchanged pair stops here, since refresh would otherwise rebuild a hosted part such as
    // the Action picker for nothing.
    if (slice == context_.slice && knobs == context_.knobs) return;
    // Only the values change: the callbacks may be running the very edit that stored them.
    context_.slice = slice;
    context_.knobs = knobs;
    // syncRows and refresh take no arguments, so both new values must be in the context before
    // either runs.
    syncRows();
    payload_->refresh();
}

void SliceEditor::syncRows() {
    const SliceDefinition& slice = context_.slice;
    const SliceKind kind = kindOf(slice);
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        // If the stored kind is not among the offered ones, no entry matches and the menu keeps
        // its last choice.
        if (kinds_[i] == kind) type_->setSelected(static_cast<int>(i));
    }
    const bool empty = kind == SliceKind::empty;
    name_->setVisible(!empty);
    iconRow_->setVisible(!empty);
    tintRow_->setVisible(!empty);
    name_->setValue(slice.title);
    icon_->setValue(SymbolGlyphs::shownName(slice.symbol));
    symbol_->setSymbol(slice.symbol);
    // Two empty optionals compare equal, so a slice without a tint checks the Ring Palette swatch.
    for (SliceTintSwatch* swatch : swatches_) swatch->setSelected(swatch->tint() == slice.tint);
}

// The folder handed to changeKind: the platform's home folder if it names one, then HOME, and the
// root when HOME is not set.
std::string SliceEditor::homeFolder() const {
    if (context_.platform && !context_.platform->system.homeFolder.empty()) return context_.platform->system.homeFolder;
    const char* home = std::getenv("HOME");
    return home ? home : "/";
}

} // namespace orvane
