#include "UI/Settings/Kit/PaneHeading.hpp"

#include "UI/Brand/TextStyle.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

PaneHeading::PaneHeading(const std::string& title, const std::optional<std::string>& detail, PaneHeadingSizes sizes,
                         QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* heading = new QLabel(QString::fromStdString(title));
    heading->setObjectName(QStringLiteral("headingTitle"));
    TextStyle{sizes.title, sizes.titleWeight}.apply(*heading);
    column->addWidget(heading);
    if (detail) {
        auto* note = new QLabel(QString::fromStdString(*detail));
        note->setWordWrap(true);
        TextStyle{sizes.detail, QFont::Normal, true}.apply(*note);
        column->addWidget(note);
    }
}

} // namespace orvane
