#pragma once

#include "UI/Spike/FeelLabContext.hpp"

#include <QTabWidget>

namespace orvane {

class InputFeelTab;
class LabPracticeTab;
class LibraryLabView;
class ToolsLabView;

// The lab window's content: four tabs, "Ring Practice", "Input & Feel", "Libraries & App Rings" and "Tools & Edge
// Sliders". It opens on the first; the tab chosen stays while the window lives and is not saved. Main thread only.
class FeelSpikeWindowView final : public QTabWidget {
public:
    explicit FeelSpikeWindowView(FeelLabContext context, QWidget* parent = nullptr);

    LabPracticeTab& practice() { return *practice_; }
    InputFeelTab& feel() { return *feel_; }
    LibraryLabView& library() { return *library_; }
    ToolsLabView& tools() { return *tools_; }

    QSize sizeHint() const override { return {780, 980}; }

private:
    LabPracticeTab* practice_;
    InputFeelTab* feel_;
    LibraryLabView* library_;
    ToolsLabView* tools_;
};

} // namespace orvane
