#pragma once

#include "UI/Spike/FeelLabContext.hpp"
#include "UI/Spike/Model/LibraryLabModel.hpp"

#include <QScrollArea>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace orvane {

// The lab's Libraries & App Rings tab: the App Ring families with their apps and players, the per-app choices,
// the Action library whose "Run" really performs each Action, and the Knob library with live values. One scrolling
// page; each section is built afresh from the model when what it shows changes. Main thread only.
class LibraryLabView final : public QScrollArea {
public:
    explicit LibraryLabView(FeelLabContext context, QWidget* parent = nullptr);

    LibraryLabModel& model() { return model_; }
    // Fills every list from the model, as when the page is shown.
    void fill();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* section(QVBoxLayout*& content);
    void showAppRings();
    void showActions();
    void showKnobs();
    void run(const std::string& id);

    FeelLabContext context_;
    std::shared_ptr<AppChooser> chooser_;
    LibraryLabModel model_;
    QVBoxLayout* appRings_ = nullptr;
    QVBoxLayout* actions_ = nullptr;
    QVBoxLayout* knobs_ = nullptr;
    QLineEdit* search_ = nullptr;
    std::vector<Connection> observers_;
};

} // namespace orvane
