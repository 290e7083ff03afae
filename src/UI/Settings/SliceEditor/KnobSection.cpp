/*
 * Builds the Knob part of the slice editor: a target menu, a button that adds a Custom Knob, and
 * the details of the Knob now chosen. KnobSectionModel works out the rows, the details and the
 * changed values, while the widgets send the results out through the context's change and
 * changeKnobs. Handlers hold copies of the context taken when the section was built, so they work
 * from that slice and those Knobs until a new section is made.
 */
#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/DraftField.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/SliceEditor/CustomKnobEditor.hpp"
#include "UI/Settings/SliceEditor/Model/KnobSectionModel.hpp"

#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

// The Knob target menu: the rows of the model, a divider before the Custom Knobs, the slice's Knob shown (none
// when it names no row). Choosing a row turns the slice to that Knob.
QWidget* knobTargetMenu(const SliceEditorContext& context, const std::string& knobID) {
    const auto targets = KnobSectionModel::targets(knobID, context.knobs);
    std::vector<std::string> titles;
    std::vector<std::string> ids; // by menu index; the divider's is empty
    for (const auto& target : targets) {
        titles.push_back(target.title);
        ids.push_back(target.id);
    }
    // The divider takes a menu index of its own. With rows a, b, c and c the first after the
    // divider, dividerAt is 2, ids becomes a, b, empty, c, and c is selected as index 3. titles
    // stays without a gap, since insertSeparator adds the divider to the menu itself.
    const auto divider = std::find_if(targets.begin(), targets.end(), [](const auto& t) { return t.afterDivider; });
    const auto dividerAt = divider == targets.end() ? -1 : static_cast<int>(divider - targets.begin());
    if (dividerAt >= 0) ids.insert(ids.begin() + dividerAt, std::string());
    const auto current = std::find(ids.begin(), ids.end(), knobID);
    // An empty knobID has to be tested first, or the search would find the divider's empty id and
    // select that.
    const int selected = knobID.empty() || current == ids.end() ? -1 : static_cast<int>(current - ids.begin());

    auto* menu = new SettingsMenu("Knob", titles, -1, [context, ids](int index) {
        const auto row = static_cast<std::size_t>(index);
        // Indexes outside the list and the divider name no Knob, so they change nothing.
        if (index < 0 || row >= ids.size() || ids[row].empty()) return;
        if (auto chosen = KnobSectionModel::choose(context.slice, ids[row], context.knobs)) context.change(*chosen);
    });
    if (dividerAt >= 0) menu->insertSeparator(dividerAt);
    // Set after the separator is in place, because selected already counts it.
    menu->setSelected(selected);
    return menu;
}

QWidget* quickLevelsField(const SliceEditorContext& context, const KnobLibrary::Entry& entry) {
    auto* field = new DraftField("Quick levels", context.knobs.levelsText(entry), std::nullopt,
                                 [context, entry](const std::string& text) {
                                     // The result goes back to the field as its answer. The inner
                                     // callback borrows the context held by this handler, so it
                                     // must not be kept beyond the handler's life.
                                     return KnobSectionModel::commitLevels(
                                         context.knobs, text, entry,
                                         [&context](const KnobsFile& knobs) { return context.changeKnobs(knobs); });
                                 });
    field->field()->setAccessibleName(QString::fromStdString(entry.title + " quick levels"));
    return field;
}

} // namespace

// The returned widget has no parent yet; the caller has to place it in a layout or delete it.
QWidget* makeKnobSection(const SliceEditorContext& context, const std::string& knobID) {
    auto* section = new QWidget;
    section->setAccessibleName(QStringLiteral("Knob"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* target = new QVBoxLayout;
    target->setSpacing(4);
    target->addWidget(styledLabel("Knob target", {11, QFont::Medium, true}));
    target->addWidget(knobTargetMenu(context, knobID), 0, Qt::AlignLeft);
    column->addLayout(target);

    // Adding touches both stores, so the model gets one callback for the Knobs and one for the
    // slice.
    column->addWidget(new PillButton("New Custom Knob", {"plus", false, std::nullopt, false},
                                     [context] {
                                         KnobSectionModel::addCustomKnob(
                                             context.slice, context.knobs,
                                             [&context](const KnobsFile& knobs) { return context.changeKnobs(knobs); },
                                             [&context](const SliceDefinition& slice) {
                                                 return context.change(slice);
                                             });
                                     }),
                      0, Qt::AlignLeft);

    // A catalog Knob shows its summary and, where it has them, quick levels; a Custom Knob shows
    // its editor. An id that yields neither leaves the section ending at the button.
    const auto details = KnobSectionModel::details(knobID, context.knobs);
    if (details.catalog) {
        column->addWidget(styledLabel(details.catalog->summary, {10.5, QFont::Normal, true}, true));
        if (details.showsLevels) column->addWidget(quickLevelsField(context, *details.catalog));
    } else if (details.custom) {
        column->addWidget(new CustomKnobEditor(
            *details.custom,
            [context, knobID](const CustomKnobDefinition& edited) {
                // The edited definition replaces the one with knobID in the Knobs held by this
                // context, and the whole set is sent on.
                context.changeKnobs(KnobSectionModel::replacingCustom(context.knobs, knobID, edited));
            },
            context.platform ? context.platform->keyboardLayout.get() : nullptr, context.detent));
    }
    return section;
}

} // namespace orvane
