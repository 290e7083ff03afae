#pragma once

#include "UI/Settings/Model/DraftFieldModel.hpp"

#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;

namespace orvane {

// The one text field for a stored text: a caption, the field, and the host's refusal in orange under it. What the
// user types is offered to the host at once; there is no Save button.
class DraftField final : public QWidget {
public:
    DraftField(const std::string& title, std::string value, std::optional<std::string> prompt,
               DraftFieldModel::Commit commit, QWidget* parent = nullptr);

    // The host's stored value, on every change of it.
    void setValue(std::string value);
    QLineEdit* field() const { return field_; }
    // Whether a field under `root` shows typing its host refused, which exists nowhere else.
    static bool anyRefusedIn(const QWidget& root);
    const DraftFieldModel& model() const { return model_; }

private:
    void refresh();

    DraftFieldModel model_;
    QLineEdit* field_ = nullptr;
    QLabel* problem_ = nullptr;
};

} // namespace orvane
