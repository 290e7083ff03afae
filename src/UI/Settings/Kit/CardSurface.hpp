#pragma once

#include <QWidget>

namespace orvane {

// The kit's card surface with rounded corners: a soft fill, an edge lighter at the top in the dark scheme, and a
// small shadow. What is laid out in it draws on top. Cards of one size and scheme share one picture of it.
class CardSurface final : public QWidget {
public:
    explicit CardSurface(double radius = 12, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double radius_;
    // The shared picture this card drew last (its size, scale and scheme).
    QString key_;
};

} // namespace orvane
