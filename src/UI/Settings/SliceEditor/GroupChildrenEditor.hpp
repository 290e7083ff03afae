#pragma once

#include "Base/Support/Observable.hpp"
#include "UI/Settings/SliceEditor/SliceEditorContext.hpp"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QVBoxLayout;

namespace orvane {

class PillButton;
class SliceEditor;

// The children of one Group: a header with the count and the Add menu, a row per child (select it, move it earlier
// or later, remove it) and, for the selected child, its own slice editor that cannot make a Group. The children
// and the selection are the caller's: every change goes out at once through the callbacks, and the caller hands
// back what it stored through `show`.
class GroupChildrenEditor final : public QWidget {
public:
    struct Callbacks {
        std::function<void(const SliceDefinition&)> add;
        std::function<void(int)> remove;
        // A child index and −1 (earlier) or +1 (later).
        std::function<void(int, int)> move;
        std::function<SliceEditorContext::Answer(int, const SliceDefinition&)> replace;
        std::function<SliceEditorContext::Answer(const KnobsFile&)> onKnobs;
    };

    // `selected` is the index of the child being edited, which `select` changes.
    GroupChildrenEditor(std::vector<SliceDefinition> children, const Observable<std::optional<int>>& selected,
                        std::function<void(std::optional<int>)> select, KnobsFile knobs, Callbacks callbacks,
                        const Platform* platform, KitDetent detent, QWidget* parent = nullptr);

    // The children and Knobs as stored now.
    void show(const std::vector<SliceDefinition>& children, const KnobsFile& knobs);

    QMenu* addMenu() const { return addMenu_; }
    // The selected child's editor; nullptr while none is selected.
    SliceEditor* childEditor() const { return childEditor_; }

private:
    void showRows();
    void showChildEditor();

    std::vector<SliceDefinition> children_;
    const Observable<std::optional<int>>& selected_;
    std::function<void(std::optional<int>)> select_;
    KnobsFile knobs_;
    Callbacks callbacks_;
    const Platform* platform_;
    KitDetent detent_;
    QLabel* header_ = nullptr;
    PillButton* add_ = nullptr;
    QMenu* addMenu_ = nullptr;
    QLabel* emptyHint_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QWidget* divider_ = nullptr;
    QVBoxLayout* childColumn_ = nullptr;
    SliceEditor* childEditor_ = nullptr;
    std::string childID_;
    Connection watch_;
};

} // namespace orvane
