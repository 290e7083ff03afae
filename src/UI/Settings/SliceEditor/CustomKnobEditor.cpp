/*
 * Builds the editor of one Custom Knob as a column: a name field, three shortcut recorders, a
 * detent picker and an explanation. Each control's handler asks CustomKnobRules for a changed
 * definition made from knob_ and passes the result to onChange_. knob_ is not written after
 * construction, so one edit builds on the one before it only once the owner has made a new editor
 * from the stored definition.
 */
#include "UI/Settings/SliceEditor/CustomKnobEditor.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/DetentPicker.hpp"
#include "UI/Settings/Kit/DraftField.hpp"
#include "UI/Settings/Kit/KeyChordRecorder.hpp"
#include "UI/Settings/SliceEditor/Model/CustomKnobRules.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kCustomKnobRowTitleWidth = 40;

} // namespace

// onChange is called without a test for empty, so the caller must pass a callable one. The body
// reads knob_, since the knob parameter has been moved from.
CustomKnobEditor::CustomKnobEditor(CustomKnobDefinition knob,
                                   std::function<void(const CustomKnobDefinition&)> onChange,
                                   const KeyboardLayout* layout, KitDetent detent, QWidget* parent)
    : QWidget(parent), knob_(std::move(knob)), onChange_(std::move(onChange)) {
    setAccessibleName(QStringLiteral("Custom Knob"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);

    // The handler answers with the problem text when the rules refuse the name, and with nullopt
    // once the renamed definition has gone out.
    name_ = new DraftField("Knob name", knob_.title, std::nullopt,
                           [this](const std::string& typed) -> std::optional<std::string> {
                               const auto renamed = CustomKnobRules::renamed(knob_, typed);
                               if (!renamed) return std::string(CustomKnobRules::kNameProblem);
                               onChange_(*renamed);
                               return std::nullopt;
                           });
    column->addWidget(name_);

    // A rule that yields no definition stops here, without a call to onChange_.
    const auto send = [this](const std::optional<CustomKnobDefinition>& changed) {
        if (changed) onChange_(*changed);
    };
    left_ = recorder("Left", knob_.decrease, "Record Shortcut", false,
                     [this, send](const std::optional<KeyChord>& chord) {
                         send(CustomKnobRules::withDecrease(knob_, chord));
                     },
                     layout);
    right_ = recorder("Right", knob_.increase, "Record Shortcut", false,
                      [this, send](const std::optional<KeyChord>& chord) {
                          send(CustomKnobRules::withIncrease(knob_, chord));
                      },
                      layout);
    // Press is the one recorder that allows clearing, so this shortcut may be taken away again.
    press_ = recorder("Press", knob_.press, "None", true,
                      [this, send](const std::optional<KeyChord>& chord) {
                          send(CustomKnobRules::withPress(knob_, chord));
                      },
                      layout);

    const auto sizes = allCases<DetentSensitivity>();
    // The picker works by position, so detentTitles must list the sizes in the order of allCases.
    // If knob_.detents equals sizes[1], chosen is 1, and picking index 0 later sends sizes[0].
    // Without a match the first size is shown as chosen.
    int chosen = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i] == knob_.detents) chosen = static_cast<int>(i);
    }
    detents_ = new DetentPicker(CustomKnobRules::detentTitles(), chosen,
                                [this, sizes](int index) {
                                    onChange_(CustomKnobRules::withDetents(knob_,
                                                                           sizes[static_cast<std::size_t>(index)]));
                                },
                                std::move(detent));
    detents_->setAccessibleName(QStringLiteral("Detents"));
    column->addWidget(detents_, 0, Qt::AlignLeft);

    column->addWidget(styledLabel(CustomKnobRules::kExplanation, {10.5, QFont::Normal, true}, true));
}

// Rows stand in the order of the calls, since each call appends its recorder to the column through
// row.
KeyChordRecorder* CustomKnobEditor::recorder(const std::string& title, const std::optional<KeyChord>& chord,
                                             const std::string& placeholder, bool allowsClear,
                                             std::function<void(const std::optional<KeyChord>&)> onChange,
                                             const KeyboardLayout* layout) {
    KeyChordRecorderModel::Host host;
    host.placeholder = placeholder;
    host.allowsClear = allowsClear;
    // A Custom Knob talks to one app, so a plain key (a bracket, a letter) is a fine shortcut for it.
    host.accept = [](const KeyChord&) { return true; };
    host.onChange = std::move(onChange);
    host.layout = layout;
    auto* recorder = new KeyChordRecorder(std::move(host));
    recorder->setChord(chord);
    recorder->recordButton()->setAccessibleName(QString::fromStdString(title + " shortcut"));
    row(title, recorder);
    return recorder;
}

void CustomKnobEditor::row(const std::string& title, QWidget* content) {
    auto* line = new QHBoxLayout;
    auto* label = styledLabel(title, {11.5, QFont::Normal, true});
    // One fixed width for the titles makes the recorders start at the same x.
    label->setFixedWidth(kCustomKnobRowTitleWidth);
    line->addWidget(label);
    line->addWidget(content, 1);
    // The cast holds because the constructor installs a QVBoxLayout before its first call to
    // recorder. Adding the line there also gives its widgets their parent, so Qt deletes them with
    // the editor.
    static_cast<QVBoxLayout*>(layout())->addLayout(line);
}

} // namespace orvane
