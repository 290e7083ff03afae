#pragma once

#include "Core/Store/CustomKnobDefinition.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"

#include <QWidget>

#include <functional>

namespace orvane {

class DraftField;
class DetentPicker;
class KeyboardLayout;
class KeyChordRecorder;

// One Custom Knob in place: its name, the shortcuts sent per step left and right and on a press, and its detent
// size. Every edit hands the whole changed definition on at once; the editor keeps no copy and is built anew from
// what was stored.
class CustomKnobEditor final : public QWidget {
public:
    CustomKnobEditor(CustomKnobDefinition knob, std::function<void(const CustomKnobDefinition&)> onChange,
                     const KeyboardLayout* layout, KitDetent detent, QWidget* parent = nullptr);

    DraftField* nameField() const { return name_; }
    KeyChordRecorder* leftRecorder() const { return left_; }
    KeyChordRecorder* rightRecorder() const { return right_; }
    KeyChordRecorder* pressRecorder() const { return press_; }
    DetentPicker* detentPicker() const { return detents_; }

private:
    KeyChordRecorder* recorder(const std::string& title, const std::optional<KeyChord>& chord,
                               const std::string& placeholder, bool allowsClear,
                               std::function<void(const std::optional<KeyChord>&)> onChange,
                               const KeyboardLayout* layout);
    void row(const std::string& title, QWidget* content);

    CustomKnobDefinition knob_;
    std::function<void(const CustomKnobDefinition&)> onChange_;
    DraftField* name_ = nullptr;
    KeyChordRecorder* left_ = nullptr;
    KeyChordRecorder* right_ = nullptr;
    KeyChordRecorder* press_ = nullptr;
    DetentPicker* detents_ = nullptr;
};

} // namespace orvane
