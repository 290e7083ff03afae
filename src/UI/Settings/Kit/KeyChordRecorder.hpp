#pragma once

#include "UI/Settings/Model/KeyChordRecorderModel.hpp"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace orvane {

// The one shortcut recorder: a button showing the chord (or "Type a shortcut…" while recording), a clear button,
// and the refusal line. While recording it holds the keyboard and takes every key press, the window's own
// shortcuts included, so Ctrl+Q is recorded rather than acted on. Keys reach the model through the program's one
// key table: an event's native code is the X key code, which the table turns into the stored key code, so the
// recorder stores what the hot key and the taps later see.
class KeyChordRecorder final : public QWidget {
public:
    explicit KeyChordRecorder(KeyChordRecorderModel::Host host, QWidget* parent = nullptr);

    // The chord the host stores now.
    void setChord(const std::optional<KeyChord>& chord);
    const KeyChordRecorderModel& model() const { return model_; }
    QPushButton* recordButton() const { return record_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    KeyChordRecorderModel model_;
    QPushButton* record_ = nullptr;
    QPushButton* clear_ = nullptr;
    QLabel* rejected_ = nullptr;
};

} // namespace orvane
