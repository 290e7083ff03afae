/*
 * Shows a text that is edited in place, with the widgets acting only as a view of a
 * DraftFieldModel. Typing goes into the model through edit and a stored value through setValue,
 * and refresh follows both, copying the model's draft and problem back to the screen. The model
 * must therefore change first, and refresh last.
 */
#include "UI/Settings/Kit/DraftField.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/WrappingLabel.hpp"
#include "UI/Text/PlainText.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

DraftField::DraftField(const std::string& title, std::string value, std::optional<std::string> prompt,
                       DraftFieldModel::Commit commit, QWidget* parent)
    : QWidget(parent), model_(std::move(value), std::move(commit)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    // An empty title adds no caption row, and the field's accessible name is then empty too.
    if (!title.empty()) {
        auto* caption = new PlainLabel(QString::fromStdString(title));
        TextStyle{11, QFont::Normal, true}.apply(*caption);
        column->addWidget(caption);
    }
    field_ = new QLineEdit;
    field_->setAccessibleName(QString::fromStdString(title));
    if (prompt) field_->setPlaceholderText(QString::fromStdString(*prompt));
    QObject::connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_.edit(text.toStdString());
        refresh();
    });
    column->addWidget(field_);
    problem_ = new WrappingLabel;
    TextStyle{10}.apply(*problem_);
    QPalette palette = problem_->palette();
    palette.setColor(QPalette::WindowText, KitColors::orange(OrvaneAccent::isDark(palette)));
    problem_->setPalette(palette);
    column->addWidget(problem_);
    // The first refresh puts the starting draft into the field and settles whether the problem
    // line shows.
    refresh();
}

void DraftField::setValue(std::string value) {
    model_.setValue(std::move(value));
    refresh();
}

// The search covers descendants at any depth but not `root` itself. A draft that differs from the
// model's stored value is what counts as refused.
bool DraftField::anyRefusedIn(const QWidget& root) {
    const auto widgets = root.findChildren<QWidget*>();
    return std::any_of(widgets.begin(), widgets.end(), [](const QWidget* widget) {
        const auto* field = dynamic_cast<const DraftField*>(widget);
        return field && field->model_.draft() != field->model_.value();
    });
}

void DraftField::refresh() {
    const QString draft = QString::fromStdString(model_.draft());
    // While the user types, the text usually equals the draft already; setting it again would move
    // the cursor to the end and drop the undo history.
    if (field_->text() != draft) {
        // Replacing the text is the stored value speaking, not the user typing.
        const QSignalBlocker quiet(field_);
        field_->setText(draft);
    }
    problem_->setVisible(model_.problem().has_value());
    problem_->setText(QString::fromStdString(model_.problem().value_or("")));
}

} // namespace orvane
