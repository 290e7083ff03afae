#pragma once

#include "Core/Feel/HapticDriver.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Settings/Editor/Model/EditorTestBed.hpp"
#include "UI/Settings/Editor/Model/SlotInspectorModel.hpp"
#include "UI/Settings/SliceEditor/SliceEditorContext.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::testing {

// A stored Ring whose first slot the slice editor's parts edit, committed as the slot inspector commits: a slice
// through the inspector's test build and `save`, a Knobs file through `saveKnobs`, both of the real editor over a
// store in a temporary folder.
struct SliceKnobsBed {
    static constexpr const char* kRingID = "33333333-3333-4333-8333-333333333333";

    explicit SliceKnobsBed(const SliceDefinition& first, bool dark = false) {
        QApplication::setPalette(WindowAppearance::palette(dark));
        bed.addRing("Work", kRingID);
        slots.place(*bed.editor->definition(), 0, first);
    }

    SliceDefinition stored() const { return bed.editor->definition()->slots.front(); }
    const KnobsFile& knobs() const { return bed.store->knobs(); }

    // The context the slice editor would hand its parts for the stored slot, its answers logged.
    SliceEditorContext context() {
        SliceEditorContext context;
        context.slice = stored();
        context.knobs = knobs();
        context.onChange = [this](const SliceDefinition& slice) {
            ++changes;
            return slots.place(*bed.editor->definition(), 0, slice);
        };
        context.onKnobs = [this](const KnobsFile& file) {
            ++knobChanges;
            return bed.editor->saveKnobs(file);
        };
        context.setProblem = [this](const SliceEditorContext::Answer& answer) { problems.push_back(answer); };
        context.platform = &bed.bed.sim.platform;
        context.detent = {haptics, bed.bed.sim.clock};
        return context;
    }

    // The widgets of a type under `root`. Our widgets have no meta-object of their own, so Qt's typed search would
    // take any widget of their Qt base for them.
    template <class T>
    static std::vector<T*> all(QWidget& root) {
        std::vector<T*> found;
        for (auto* child : root.findChildren<QWidget*>()) {
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        }
        return found;
    }
    template <class T>
    static T* first(QWidget& root) {
        const auto found = all<T>(root);
        return found.empty() ? nullptr : found.front();
    }
    template <class T>
    static T* named(QWidget& root, const QString& name) {
        for (auto* child : all<T>(root)) {
            if (child->accessibleName() == name || child->property("text").toString() == name) return child;
        }
        return nullptr;
    }
    // Types into a line edit as a user would: each character's whole text reaches the field's handler.
    static void type(QLineEdit& field, const QString& text) {
        field.setFocus();
        field.clear();
        field.insert(text);
    }
    // Lets deferred deletions and layout requests run.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool hasApp = (ensureWidgetApp(), true);
    EditorTestBed bed;
    SlotInspectorModel slots{*bed.editor, [] {}};
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(bed.bed.sim.haptics);
    int changes = 0;
    int knobChanges = 0;
    std::vector<SliceEditorContext::Answer> problems;
};

} // namespace orvane::testing
