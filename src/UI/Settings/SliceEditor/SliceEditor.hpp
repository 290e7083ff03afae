#pragma once

#include "UI/Settings/SliceEditor/Model/SliceKind.hpp"
#include "UI/Settings/SliceEditor/SliceEditorContext.hpp"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;

namespace orvane {

class DraftField;
class SettingsMenu;
class SlicePayload;
class SliceSymbolButton;
class SliceTintSwatch;

// The editor of one stored slice: its type, name, icon and accent tint, the settings of its type, and the problem
// line with the last answer of the caller. It keeps no copy of the slice to edit: each edit sends a whole new slice
// built from the stored one through the context, and the caller hands back what it stored through `show`. One
// editor serves one slice identifier; another slice gets a fresh editor, and with it a clear problem line.
class SliceEditor final : public QWidget {
public:
    // The context's `setProblem` is the editor's own problem line; what the caller put there is replaced.
    explicit SliceEditor(SliceEditorContext context, QWidget* parent = nullptr);

    // The slice and Knobs as stored now. What is being typed stays in its field.
    void show(const SliceDefinition& slice, const KnobsFile& knobs);

    const SliceEditorContext& context() const { return context_; }
    // The text of the problem line, none while it is hidden.
    const std::optional<std::string>& problem() const { return problem_; }

private:
    // The rows that read the slice: the Type picker's choice, the fields, the symbol, the tint and which rows show.
    void syncRows();
    SliceEditorContext::Answer send(const SliceDefinition& changed) const { return context_.change(changed); }
    std::string homeFolder() const;

    SliceEditorContext context_;
    std::optional<std::string> problem_;
    SettingsMenu* type_ = nullptr;
    std::vector<SliceKind> kinds_;
    DraftField* name_ = nullptr;
    QWidget* iconRow_ = nullptr;
    DraftField* icon_ = nullptr;
    SliceSymbolButton* symbol_ = nullptr;
    QWidget* tintRow_ = nullptr;
    std::vector<SliceTintSwatch*> swatches_;
    SlicePayload* payload_ = nullptr;
    QLabel* problemLine_ = nullptr;
};

} // namespace orvane
