/*
 * Applies a text style to a label: font first, then, for dimmed styles, an event filter that
 * recomputes the ink from the parent's palette whenever the label's palette or parent changes.
 */
#include "UI/Brand/TextStyle.hpp"

#include "UI/Text/PlainText.hpp"

#include <QEvent>

namespace orvane {

namespace {

// Keeps a label's ink a dimmer form of its parent's text colour, through every change of scheme: a palette set on
// the label itself would otherwise stop following its window.
class SecondaryInk final : public QObject {
public:
    // The label is the filter's parent and deletes it, so the reference kept here stays valid.
    SecondaryInk(QLabel& label, float alpha) : QObject(&label), label_(label), alpha_(alpha) {
        label.installEventFilter(this);
        update();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) update();
        return false;
    }

private:
    void update() {
        // Setting the palette below sends the label another PaletteChange, which comes back
        // through the filter; the flag stops that recursion.
        if (updating_) return;
        updating_ = true;
        const QPalette source = label_.parentWidget() ? label_.parentWidget()->palette() : label_.palette();
        QPalette palette = label_.palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QColor ink = source.color(group, QPalette::WindowText);
            ink.setAlphaF(alpha_);
            palette.setColor(group, QPalette::WindowText, ink);
        }
        label_.setPalette(palette);
        updating_ = false;
    }

    QLabel& label_;
    float alpha_;
    bool updating_ = false;
};

} // namespace

void followDimmedInk(QLabel& label, float alpha) { new SecondaryInk(label, alpha); }

void TextStyle::apply(QLabel& label) const {
    QFont font = label.font();
    // Adding a half before truncating rounds to the nearest pixel: 12.5 gives 13.
    font.setPixelSize(static_cast<int>(size + 0.5));
    font.setWeight(weight);
    label.setFont(font);
    // Tertiary wins when both flags are set.
    if (tertiary) {
        followDimmedInk(label, 0.35F);
    } else if (secondary) {
        followDimmedInk(label, 0.6F);
    }
}

QLabel* styledLabel(const std::string& text, TextStyle style, bool wraps) {
    // No parent is passed here; dimmed ink is worked out again once the label gets one.
    auto* label = new PlainLabel(QString::fromStdString(text));
    style.apply(*label);
    label->setWordWrap(wraps);
    return label;
}

} // namespace orvane
