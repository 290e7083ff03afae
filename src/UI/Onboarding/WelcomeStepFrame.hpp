#pragma once

#include <QScrollArea>

#include <optional>
#include <string>

namespace orvane {

// The frame of the welcome flow's text pages: a header with an accent icon tile, the page title and an optional
// subtitle, then the page's own content, in a column at most 556 points wide that scrolls vertically over the
// window's background. Short content sits centred in a column at least 480 points high; tall content keeps 18
// points above the header and below itself.
class WelcomeStepFrame final : public QScrollArea {
public:
    static constexpr int columnWidth = 556;
    static constexpr int sideMargin = 36;
    static constexpr int minimumHeight = 480;

    WelcomeStepFrame(const std::string& icon, const std::string& title, const std::optional<std::string>& subtitle,
                     QWidget* content, QWidget* parent = nullptr);

    QWidget* column() const { return column_; }

private:
    QWidget* column_ = nullptr;
};

} // namespace orvane
