#pragma once

#include <QHBoxLayout>
#include <QWidget>

#include <string_view>

namespace orvane {

// The plate of a problem the popover raises: a warning symbol and what follows it in one row, padded 8 on every
// side, on a rounded, faintly orange ground.
class PopoverBanner final : public QWidget {
public:
    static constexpr int kPadding = 8;
    static constexpr int kSymbolWidth = 18;
    static constexpr int kSpacing = 8;

    // The symbol sits centred beside the rest, or at its top.
    PopoverBanner(std::string_view symbol, Qt::Alignment symbolAlignment, QWidget* parent = nullptr);

    // Where the banner's texts and buttons go, after the symbol.
    QHBoxLayout& row() const { return *row_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* row_;
};

} // namespace orvane
