/*
 * Stacks an optional header, a surface that holds the rows, and a note in one column. The
 * constructor builds surface and note up front, so later calls only add rows or change the note's
 * text and visibility.
 */
#include "UI/Settings/Kit/SettingsCard.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/CardSurface.hpp"
#include "UI/Settings/Kit/HeadingLabel.hpp"
#include "UI/Settings/Kit/KitCapsule.hpp"
#include "UI/Settings/Kit/WrappingLabel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

SettingsCard::SettingsCard(const std::optional<std::string>& title, const std::optional<std::string>& note,
                           QWidget* headerTrailing, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    // The header exists only with a title; headerTrailing is placed, and so given a parent, only
    // then.
    if (title) {
        setAccessibleName(QString::fromStdString(*title));
        auto* header = new QHBoxLayout;
        header->setContentsMargins(4, 0, 4, 0);
        auto* label = new HeadingLabel(QString::fromStdString(*title));
        TextStyle{12.5, QFont::DemiBold}.apply(*label);
        header->addWidget(label);
        header->addStretch(1);
        if (headerTrailing) header->addWidget(headerTrailing);
        column->addLayout(header);
    }
    surface_ = new CardSurface;
    rows_ = new QVBoxLayout(surface_);
    rows_->setContentsMargins(14, 2, 14, 4);
    rows_->setSpacing(0);
    // A card without rows shows no empty sliver of surface, only its title and note.
    surface_->hide();
    column->addWidget(surface_);
    note_ = new WrappingLabel;
    note_->setContentsMargins(4, 1, 4, 0);
    TextStyle{11.5, QFont::Normal, true}.apply(*note_);
    column->addWidget(note_);
    // Comes after the label has joined the column: making a label without a parent visible would
    // open it as a window of its own.
    setNote(note);
}

// The layout belongs to the surface, so the row becomes the surface's child and is deleted with
// it.
void SettingsCard::addRow(QWidget* row) {
    rows_->addWidget(row);
    surface_->show();
}

void SettingsCard::setNote(const std::optional<std::string>& note) {
    note_->setText(QString::fromStdString(note.value_or("")));
    // Visibility follows whether a note was given, not its length: an empty string still leaves
    // the label visible.
    note_->setVisible(note.has_value());
}

} // namespace orvane
