#pragma once

#include <QFont>
#include <QWidget>

#include <optional>
#include <string>

namespace orvane {

// The text of a heading: sizes in points, the title's weight, and for a page's title its tracking in points and
// the rounded face.
struct PaneHeadingSizes {
    double title;
    QFont::Weight titleWeight;
    double detail;
    double titleTracking;
    bool roundedTitle;
};
// An inspector's heading, and the larger one at the top of a settings page.
inline constexpr PaneHeadingSizes kInspectorHeading{13.5, QFont::DemiBold, 11.5, 0, false};
inline constexpr PaneHeadingSizes kPageHeading{24, QFont::Bold, 12.5, -0.3, true};

// A title with an optional explanation that wraps under it: an inspector's heading at its regular sizes, a
// settings page's at larger ones.
class PaneHeading final : public QWidget {
public:
    PaneHeading(const std::string& title, const std::optional<std::string>& detail,
                PaneHeadingSizes sizes = kInspectorHeading, QWidget* parent = nullptr);

    // A title's font: `font` (its size and weight already set) with the tracking in points, in the rounded face
    // when asked.
    static QFont titleFont(QFont font, double tracking, bool rounded);
};

} // namespace orvane
