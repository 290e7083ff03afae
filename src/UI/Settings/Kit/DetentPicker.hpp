#pragma once

#include "UI/Settings/Kit/KeptPicture.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"
#include "UI/Settings/Model/SelectionMarkerMotion.hpp"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;

namespace orvane {

// The settings kit's segmented picker: one capsule of options, each segment as wide as its label, with a marker
// under the chosen one. A change by the user plays one detent and slides the marker there on the detent spring
// (it jumps under Reduce Motion); a change of the stored value made elsewhere moves it without a tick. The arrow
// keys move the choice while it has the keyboard. Assistive technology finds one button per option, the chosen one
// checked and selected.
class DetentPicker final : public QWidget {
public:
    // The detent felt on a change.
    using Feel = KitDetent;

    DetentPicker(std::vector<std::string> titles, int selected, std::function<void(int)> onChange, Feel feel = {},
                 QWidget* parent = nullptr);

    int selected() const { return selected_; }
    // Chooses an option as the user would: the change is reported and felt.
    void select(int index);
    // The stored choice (-1 for none of the options); tells nobody and plays nothing.
    void setSelected(int index);
    // Where the marker is drawn now, in the picker's coordinates (none while nothing is chosen).
    std::optional<QRectF> markerRect() const;
    const std::vector<std::string>& titles() const { return titles_; }
    // Where option `index` lies, in the picker's coordinates.
    QRectF optionRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void draw(QPainter& painter, const std::optional<QRectF>& marker) const;
    QFont titleFont(bool chosen) const;
    // The left edge and width of each segment as laid out now.
    std::vector<std::pair<double, double>> segments() const;
    // The clock the marker slides on: the detent's, else the window's; without one it jumps.
    std::shared_ptr<const Clock> clock() const;
    void placeMarker(bool animated);
    void stepMarker();
    // Tells assistive technology that the choice moved from `previous`.
    void announce(int previous);
    void announceFocus();

    std::vector<std::string> titles_;
    int selected_;
    std::function<void(int)> onChange_;
    Feel feel_;
    SelectionMarkerMotion marker_;
    QTimer* frames_ = nullptr;
    KeptPicture picture_;
};

} // namespace orvane
