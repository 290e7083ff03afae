#include "UI/Popover/PopoverLabel.hpp"

#include <QEvent>

namespace orvane {

PopoverLabel::PopoverLabel(const QString& text, double pixels, QFont::Weight weight, PopoverInk::Role role,
                           QWidget* parent)
    : PlainLabel(text, parent), role_(role) {
    setFont(PopoverInk::font(font(), pixels, weight));
    recolor();
}

PopoverLabel* PopoverLabel::symbol(std::string_view name, double pixels, PopoverInk::Role role, int width) {
    auto* label = new PopoverLabel(PopoverInk::glyph(name), pixels, QFont::Normal, role);
    label->setFont(PopoverInk::symbolFont(pixels));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedWidth(width);
    label->setAccessibleName(QString());
    return label;
}

void PopoverLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) recolor();
    QLabel::changeEvent(event);
}

void PopoverLabel::recolor() {
    if (recoloring_) return;
    recoloring_ = true;
    // The ink comes from the surroundings' palette: one set on the label itself would stop following its window.
    const QPalette source = parentWidget() ? parentWidget()->palette() : QPalette();
    QPalette palette = this->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QPalette groupSource = source;
        groupSource.setCurrentColorGroup(group);
        palette.setColor(group, QPalette::WindowText, PopoverInk::color(role_, groupSource));
    }
    setPalette(palette);
    recoloring_ = false;
}

} // namespace orvane
