#pragma once

#include <QRect>
#include <QWidget>

#include <optional>

namespace orvane {

// The popup window that holds the popover's view (MenuBarPopoverView): hung under the tray item, or under the pointer where the tray
// does not say where its item is. It holds the keyboard only while it is open, closes on a click anywhere else
// (that click goes nowhere, so a click on the tray item closes it rather than reopening it), and grows and
// shrinks with its view.
class MenuBarPopover final : public QWidget {
public:
    // Takes ownership of `content`.
    explicit MenuBarPopover(QWidget* content);

    QWidget& content() const { return *content_; }
    // Opens under `anchor` (screen pixels), under the pointer when there is none or it is empty.
    void open(std::optional<QRect> anchor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* content_;
    QRect anchor_;
};

} // namespace orvane
