#pragma once

#include "UI/Settings/Model/KeyChordRecorderModel.hpp"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace orvane {

// The one shortcut recorder: a button showing the chord (or "Type a shortcut…" while recording), a clear button,
// and the refusal line. While recording it holds the keyboard and takes every key press, the window's own
// shortcuts included, so Ctrl+Q is recorded rather than acted on. Keys reach the model through the program's key
// table: `keyCode` turns the native key code of an event into the model's code.
class KeyChordRecorder final : public QWidget {
public:
    using KeyTable = std::function<std::optional<std::uint16_t>(quint32 nativeKeyCode)>;

    KeyChordRecorder(KeyChordRecorderModel::Host host, KeyTable keyCode, QWidget* parent = nullptr);

    // The chord the host stores now.
    void setChord(const std::optional<KeyChord>& chord);
    const KeyChordRecorderModel& model() const { return model_; }
    QPushButton* recordButton() const { return record_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    KeyChordRecorderModel model_;
    KeyTable keyCode_;
    QPushButton* record_ = nullptr;
    QPushButton* clear_ = nullptr;
    QLabel* rejected_ = nullptr;
};

} // namespace orvane
