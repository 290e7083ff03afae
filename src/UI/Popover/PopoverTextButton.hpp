#pragma once

#include <QAbstractButton>

namespace orvane {

// A button that is only its text (or a symbol, given the icon font), in the secondary ink, darkening to the primary
// ink under the pointer: the popover's "Quit", the globe banner's "Dismiss" and the "More" menu's symbol.
class PopoverTextButton final : public QAbstractButton {
public:
    PopoverTextButton(const QString& text, const QFont& font, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvane
