#pragma once

#include "Core/App/AppState.hpp"
#include "Core/Ring/Ring.hpp"
#include "Platform/Platform.hpp"
#include "UI/Settings/Editor/Model/RingEditorController.hpp"
#include "UI/Settings/Editor/Model/RingEditorSelection.hpp"
#include "UI/Settings/Editor/Model/SlotInspectorModel.hpp"
#include "UI/Settings/Kit/KitDetent.hpp"
#include "UI/Settings/Model/SettingsNavigation.hpp"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace orvane {

class RingEditorHeader;
class TopEdgeReveal;

// The Rings workspace of the settings window: the header, the error banner, and the work row with the canvas area
// beside the inspector column. Shows the Ring the navigation selects and the inspector the controller routes to;
// everything shown is read from the store and the navigation, so a change made anywhere shows at once.
class RingEditorView final : public QWidget {
public:
    struct Options {
        KitDetent detent;
        std::function<bool()> reduceMotion;
        // Opens the practice window on a Ring.
        std::function<void(const Ring&)> openPractice;
    };

    RingEditorView(AppState& state, SettingsNavigation& nav, const Platform& platform, Options options,
                   QWidget* parent = nullptr);

    RingEditorController& controller() const { return *controller_; }
    // The inspector shown now; nullptr while the column is empty.
    QWidget* inspector() const { return inspector_; }
    // The error banner, nullptr while there is nothing to say.
    QWidget* banner() const { return banner_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The canvas area: the selected Ring drawn for editing, with its selection.
    QWidget* makeCanvasArea();
    // The inspector of one slot of a stored Ring.
    QWidget* makeSlotInspector(int slot);
    QWidget* makeInspector();
    // Swaps the inspector when the selection moved to another Ring, slot or the hub.
    void routeInspector();
    void showError();
    bool reducesMotion() const;

    AppState& state_;
    SettingsNavigation& nav_;
    const Platform& platform_;
    Options options_;
    std::shared_ptr<RingEditorController> controller_;
    RingEditorSelection selection_;
    SlotInspectorModel slotModel_;
    RingEditorHeader* header_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* banner_ = nullptr;
    TopEdgeReveal* bannerBox_ = nullptr;
    QScrollArea* inspectorColumn_ = nullptr;
    QWidget* inspector_ = nullptr;
    // The picture of the inspector that gave way, while it fades out.
    QPointer<QWidget> inspectorFade_;
    std::string inspectorKey_;
    std::vector<Connection> connections_;
};

} // namespace orvane
