#pragma once

#include <QComboBox>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The pop-up menu of a settings row: one item per option, the chosen one shown; its title is its accessible name.
// Space or the arrow keys open and move it, Esc closes it. No detent.
class SettingsMenu final : public QComboBox {
public:
    SettingsMenu(const std::string& title, const std::vector<std::string>& options, int selected,
                 std::function<void(int)> onChange, QWidget* parent = nullptr);

    // The stored choice; tells nobody.
    void setSelected(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // When the press that opened the list happened, by the window system's clock, until its release comes.
    std::optional<quint64> openingPress_;
};

} // namespace orvane
