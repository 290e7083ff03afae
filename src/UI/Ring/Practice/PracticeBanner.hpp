#pragma once

#include <QWidget>

#include <functional>

namespace orvane {

// The "PRACTICE" strip at the top of a practice surface, with an Exit button (also on Escape) when there is
// somewhere to exit to.
class PracticeBanner final : public QWidget {
public:
    static constexpr const char* accessibilityLabel = "Practice mode. Simulated values. Nothing on your computer changes.";

    explicit PracticeBanner(std::function<void()> onExit, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvane
