#pragma once

#include <QWidget>

#include <optional>
#include <string>

namespace orvane {

// The title of an inspector, with an optional explanation that wraps under it.
class PaneHeading final : public QWidget {
public:
    PaneHeading(const std::string& title, const std::optional<std::string>& detail, QWidget* parent = nullptr);
};

} // namespace orvane
