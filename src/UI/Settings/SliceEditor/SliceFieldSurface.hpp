#pragma once

#include <QWidget>

namespace orvane {

// The quiet rounded well the slice editor's search fields and lists sit in: a faint fill of the text colour's
// opposite scheme (white in the dark scheme, black in the light one) with a hairline edge. What is laid out in it
// draws on top.
class SliceFieldSurface final : public QWidget {
public:
    // `fillScale` dims the fill further (a list's well is fainter than a field's).
    SliceFieldSurface(double radius, double fillScale = 1, QWidget* parent = nullptr);

    // The fill and the edge in either scheme.
    static QColor fill(bool dark);
    static QColor edge(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
    double fillScale_;
};

} // namespace orvane
