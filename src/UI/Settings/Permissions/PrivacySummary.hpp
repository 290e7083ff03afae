#pragma once

#include <QWidget>

#include <filesystem>

namespace orvane {

// The privacy statements, one symbol and sentence a line, wrapping as far as each needs.
class PrivacySummary final : public QWidget {
public:
    PrivacySummary(const std::filesystem::path& dataFolder, const std::filesystem::path& homeFolder,
                   QWidget* parent = nullptr);
};

} // namespace orvane
