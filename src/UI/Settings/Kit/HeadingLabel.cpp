#include "UI/Settings/Kit/HeadingLabel.hpp"

#include <QAccessibleWidget>

namespace orvane {

namespace {

// A label's reading with the heading role; its name is its text unless it was given another.
class HeadingAccessible final : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Heading) {}

    QString text(QAccessible::Text kind) const override {
        const auto* label = static_cast<const QLabel*>(widget());
        if (kind == QAccessible::Name && label->accessibleName().isEmpty()) return label->text();
        return QAccessibleWidget::text(kind);
    }
};

} // namespace

HeadingLabel::HeadingLabel(const QString& text, QWidget* parent) : PlainLabel(text, parent) {
    // Registered for this label before anyone asks, so every reader (the desktop's bridge included) finds the
    // heading; the registry lets it go with the label.
    QAccessible::registerAccessibleInterface(new HeadingAccessible(this));
}

} // namespace orvane
