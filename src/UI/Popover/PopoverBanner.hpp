#pragma once

#include <QWidget>

namespace orvane {

// The plate behind a problem the popover raises: the content padded 8 on every side on a rounded, faintly orange
// ground. The banner lays out what is put into its layout.
class PopoverBanner final : public QWidget {
public:
    explicit PopoverBanner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvane
