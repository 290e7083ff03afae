#pragma once

#include <QWidget>

#include <optional>
#include <string>

class QLabel;
class QVBoxLayout;

namespace orvane {

// A titled group of rows on the card surface: the title (with an optional view at its trailing end) above the
// card, the rows inside it, an optional note below.
class SettingsCard final : public QWidget {
public:
    SettingsCard(const std::optional<std::string>& title, const std::optional<std::string>& note,
                 QWidget* headerTrailing = nullptr, QWidget* parent = nullptr);

    // Rows go in top to bottom; each brings its own divider. The card's surface shows from the first row on.
    void addRow(QWidget* row);
    // Replaces the note; none hides it.
    void setNote(const std::optional<std::string>& note);

private:
    QWidget* surface_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QLabel* note_ = nullptr;
};

} // namespace orvane
