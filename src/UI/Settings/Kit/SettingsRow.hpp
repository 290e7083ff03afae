#pragma once

#include <QColor>
#include <QWidget>

#include <optional>
#include <string>

class QLabel;

namespace orvane {

// One row of a settings card: an optional icon tile, the title with an optional status under it, and the row's
// control at the trailing end; a hairline under it when it is not the last row.
class SettingsRow : public QWidget {
public:
    struct Look {
        std::optional<std::string> status;
        std::optional<QColor> statusColor; // the secondary ink when absent
        std::optional<std::string> symbol;
        std::optional<QColor> iconTint;
        bool divider = false;
    };

    SettingsRow(const std::string& title, Look look, QWidget* trailing, QWidget* parent = nullptr);

    void setStatus(const std::optional<std::string>& status);
    // The status in `color`, or in the secondary ink when none.
    void setStatus(const std::optional<std::string>& status, const std::optional<QColor>& color);
    // The status line as shown now.
    const QLabel& statusLine() const { return statusColor_ ? *colouredStatus_ : *status_; }
    // Whether the hairline under the row shows (a row that is last only at times).
    void setDivider(bool divider);

private:
    QLabel* status_ = nullptr;
    QLabel* colouredStatus_ = nullptr;
    std::optional<QColor> statusColor_;
    QWidget* divider_ = nullptr;
};

} // namespace orvane
