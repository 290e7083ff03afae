/*
 * Builds one row: an optional icon, a title over a status line, an optional control and a divider
 * beneath. The status has two labels, one in the secondary ink and one for a custom colour, and
 * the remembered colour picks which one shows. Both labels and the divider exist before the
 * setters first run at the end of the constructor.
 */
#include "UI/Settings/Kit/SettingsRow.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Kit/SettingsIcon.hpp"
#include "UI/Settings/Kit/WrappingLabel.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The divider inset below is this size plus the line's spacing of 11, 26 + 11 = 37, so a change to
// either number must change the inset too.
constexpr int kIconSize = 26;
// The divider starts under the text when the row has an icon.
constexpr int kDividerInsetWithIcon = 37;

} // namespace

SettingsRow::SettingsRow(const std::string& title, Look look, QWidget* trailing, QWidget* parent) : QWidget(parent) {
    setAccessibleName(QString::fromStdString(title));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 9, 0, 9);
    line->setSpacing(11);
    if (look.symbol) line->addWidget(new SettingsIcon(*look.symbol, look.iconTint, kIconSize, false));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* titleLabel = new PlainLabel(QString::fromStdString(title));
    TextStyle{13, QFont::Medium}.apply(*titleLabel);
    texts->addWidget(titleLabel);
    // The status in the secondary ink, and the same line in a colour of its own (a warning); one shows at a time.
    status_ = new WrappingLabel;
    TextStyle{11.5, QFont::Normal, true}.apply(*status_);
    texts->addWidget(status_);
    colouredStatus_ = new WrappingLabel;
    TextStyle{11.5, QFont::Normal}.apply(*colouredStatus_);
    texts->addWidget(colouredStatus_);
    line->addLayout(texts, 1);
    // Together with the spacing of 11 this keeps the texts at least 23 away from the control.
    line->addSpacing(12);
    if (trailing) line->addWidget(trailing, 0, Qt::AlignVCenter);
    column->addLayout(line);
    auto* divider = new QHBoxLayout;
    divider->setContentsMargins(look.symbol ? kDividerInsetWithIcon : 0, 0, 0, 0);
    divider_ = new Hairline(Qt::Horizontal, Hairline::betweenRows);
    divider->addWidget(divider_);
    column->addLayout(divider);
    // The setters run once the layouts have given the labels and divider a parent; showing them
    // earlier would open them as separate windows.
    setDivider(look.divider);
    setStatus(look.status, look.statusColor);
}

// The colour is remembered, so later calls with only a text keep it; passing no colour here
// returns the row to the secondary ink.
void SettingsRow::setStatus(const std::optional<std::string>& status, const std::optional<QColor>& color) {
    statusColor_ = color;
    if (color) {
        QPalette palette = colouredStatus_->palette();
        palette.setColor(QPalette::WindowText, *color);
        colouredStatus_->setPalette(palette);
    }
    setStatus(status);
}

void SettingsRow::setDivider(bool divider) { divider_->setVisible(divider); }

// Hides the other label first, so a change of colour never leaves two lines showing. Without a
// status both end up hidden, while an empty string still counts as one.
void SettingsRow::setStatus(const std::optional<std::string>& status) {
    QLabel* shown = statusColor_ ? colouredStatus_ : status_;
    QLabel* hidden = statusColor_ ? status_ : colouredStatus_;
    hidden->hide();
    shown->setVisible(status.has_value());
    shown->setText(QString::fromStdString(status.value_or("")));
}

} // namespace orvane
