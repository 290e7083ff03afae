#pragma once

#include <QAbstractButton>

#include <optional>
#include <string>

namespace orvane {

// One of the popover's navigation rows: a symbol, a title and, at the right end, an optional shortcut text. The
// whole row is the button; under the pointer it lifts onto a faint rounded plate and its symbol takes the accent.
class PopoverNavRow final : public QAbstractButton {
public:
    PopoverNavRow(const std::string& title, std::string symbol, std::optional<std::string> shortcut,
                  QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    std::optional<std::string> shortcut_;
};

} // namespace orvane
