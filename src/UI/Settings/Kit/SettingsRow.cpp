#include "UI/Settings/Kit/SettingsRow.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Kit/SettingsIcon.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

namespace {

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
    auto* titleLabel = new QLabel(QString::fromStdString(title));
    TextStyle{13, QFont::Medium}.apply(*titleLabel);
    texts->addWidget(titleLabel);
    status_ = new QLabel;
    status_->setWordWrap(true);
    TextStyle{11.5, QFont::Normal, !look.statusColor}.apply(*status_);
    if (look.statusColor) {
        QPalette palette = status_->palette();
        palette.setColor(QPalette::WindowText, *look.statusColor);
        status_->setPalette(palette);
    }
    texts->addWidget(status_);
    line->addLayout(texts, 1);
    line->addSpacing(12);
    if (trailing) line->addWidget(trailing, 0, Qt::AlignVCenter);
    column->addLayout(line);
    auto* divider = new QHBoxLayout;
    divider->setContentsMargins(look.symbol ? kDividerInsetWithIcon : 0, 0, 0, 0);
    divider_ = new Hairline(Qt::Horizontal);
    divider->addWidget(divider_);
    column->addLayout(divider);
    setDivider(look.divider);
    setStatus(look.status);
}

void SettingsRow::setDivider(bool divider) { divider_->setVisible(divider); }

void SettingsRow::setStatus(const std::optional<std::string>& status) {
    status_->setVisible(status.has_value());
    status_->setText(QString::fromStdString(status.value_or("")));
}

} // namespace orvane
