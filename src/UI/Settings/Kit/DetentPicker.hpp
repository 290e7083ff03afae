#pragma once

#include "UI/Settings/Kit/KitDetent.hpp"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

// The settings kit's segmented picker: one capsule of options with a marker under the chosen one. A change plays
// one detent. The arrow keys move the choice while it has the keyboard.
class DetentPicker final : public QWidget {
public:
    // The detent felt on a change.
    using Feel = KitDetent;

    DetentPicker(std::vector<std::string> titles, int selected, std::function<void(int)> onChange, Feel feel = {},
                 QWidget* parent = nullptr);

    int selected() const { return selected_; }
    // Chooses an option as the user would: the change is reported and felt.
    void select(int index);
    // The stored choice, changed elsewhere; tells nobody.
    void setSelected(int index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFont titleFont() const;
    double segmentWidth() const;

    std::vector<std::string> titles_;
    int selected_;
    std::function<void(int)> onChange_;
    Feel feel_;
};

} // namespace orvane
