#pragma once

#include "Base/Support/Signal.hpp"
#include "UI/Settings/SliceEditor/Model/SliceKind.hpp"
#include "UI/Settings/SliceEditor/SliceEditorContext.hpp"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace orvane {

// The settings of the slice's own type, below the slice editor's common rows: the editor of each kind, built when
// the kind first shows. The editor's own kinds follow a stored change in place, so a field being typed in keeps the
// keyboard; the hosted parts (Action picker, Knob section, scene and menu command editors) are built anew, and a
// text field that had the keyboard gets it back in the new part.
class SlicePayload final : public QWidget {
public:
    // `context` is the slice editor's own, read afresh at every edit.
    explicit SlicePayload(const SliceEditorContext& context, QWidget* parent = nullptr);

    // The context's slice or Knobs changed.
    void refresh();

private:
    void build(SliceKind kind);
    // Builds the hosted part anew in place of the shown one.
    void host(const std::function<QWidget*()>& make);
    QWidget* keystroke();
    QWidget* app();
    QWidget* shortcut();
    QWidget* folder();
    QWidget* link();
    QWidget* group();
    QWidget* smart();
    QWidget* empty();
    SliceEditorContext::Answer send(const SliceDefinition& changed) const { return context_.change(changed); }

    const SliceEditorContext& context_;
    QVBoxLayout* column_ = nullptr;
    QWidget* shown_ = nullptr;
    std::optional<SliceKind> kind_;
    // Follows a stored change in the shown editor.
    std::function<void()> follow_;
    Connection installedApps_; // while an app's editor is shown
};

} // namespace orvane
