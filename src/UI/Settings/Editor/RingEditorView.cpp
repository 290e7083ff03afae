/*
 * Stacks the header, a banner that comes and goes, and a work row with the canvas beside a
 * scrolling inspector column. Observers on the navigation and the stored Rings lead to
 * routeInspector, which compares the controller's key with the one last built and rebuilds the
 * column when it differs. Errors take a separate path: the controller's error value drives
 * showError, and the banner's close button clears that value, which removes the banner in turn.
 * The controller, the selection and the slot model are built before the child widgets, because the
 * canvas and the inspectors are handed references to them.
 */
#include "UI/Settings/Editor/RingEditorView.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Settings/Editor/Canvas/EditorCanvasArea.hpp"
#include "UI/Settings/Editor/Canvas/SlotInspector.hpp"
#include "UI/Settings/Editor/PresetInspector.hpp"
#include "UI/Settings/Editor/RingEditorHeader.hpp"
#include "UI/Settings/Editor/RingInspector.hpp"
#include "UI/Settings/Kit/CardSurface.hpp"
#include "UI/Settings/Kit/CrossfadeCover.hpp"
#include "UI/Settings/Kit/EditorSymbolButton.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/SettingsBanner.hpp"
#include "UI/Settings/Kit/TopEdgeReveal.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace orvane {

namespace {

constexpr int kInspectorWidth = 292;

} // namespace

// Members are set up in the order the class declares them: options_ takes over the options first,
// so the lambdas must read options_ and not the emptied parameter, and controller_ comes before
// the two models that are given a reference to it.
RingEditorView::RingEditorView(AppState& state, SettingsNavigation& nav, const Platform& platform, Options options,
                               QWidget* parent)
    : QWidget(parent), state_(state), nav_(nav), platform_(platform), options_(std::move(options)),
      controller_(std::make_shared<RingEditorController>(state, nav, platform.workspace, platform.uuids)),
      selection_(*controller_, [detent = options_.detent] { detent.tick(); }),
      slotModel_(*controller_, [detent = options_.detent] { detent.tick(); }) {
    setAccessibleName(QStringLiteral("Rings"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(26, 26, 26, 20);
    column_->setSpacing(14);

    header_ = new RingEditorHeader(controller_,
                                   RingEditorPacks::make(controller_, platform.fileSystem, platform.filePanels),
                                   options_.detent, options_.openPractice);
    column_->addWidget(header_);

    auto* work = new QHBoxLayout;
    work->setSpacing(16);
    work->addWidget(makeCanvasArea(), 1);
    auto* surface = new CardSurface(12);
    surface->setFixedWidth(kInspectorWidth);
    auto* surfaceLayout = new QVBoxLayout(surface);
    surfaceLayout->setContentsMargins(0, 0, 0, 0);
    inspectorColumn_ = new QScrollArea;
    inspectorColumn_->setAccessibleName(QStringLiteral("Inspector"));
    inspectorColumn_->setWidgetResizable(true);
    inspectorColumn_->setFrameShape(QFrame::NoFrame);
    inspectorColumn_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card shows through.
    inspectorColumn_->viewport()->setAutoFillBackground(false);
    inspectorColumn_->setAutoFillBackground(false);
    surfaceLayout->addWidget(inspectorColumn_);
    work->addWidget(surface);
    column_->addLayout(work, 1);

    connections_.push_back(controller_->error().observe([this](const auto&) { showError(); }));
    // A generic lambda, so that one handler can serve observers that pass different value types.
    const auto route = [this](const auto&) { routeInspector(); };
    connections_.push_back(nav_.ring().observe(route));
    connections_.push_back(nav_.slot().observe(route));
    connections_.push_back(nav_.centerSelected().observe(route));
    connections_.push_back(state_.store().observeRings(route));
    // Fills the column for the first time. The stored key starts out empty, so even "none" differs
    // from it and an empty page is put in place.
    routeInspector();
}

void RingEditorView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    controller_->fallBackIfVanished();
}

QWidget* RingEditorView::makeCanvasArea() {
    // No minimum of its own: at the window's smallest the canvas takes what the inspector leaves and draws the Ring
    // smaller, rather than pushing the inspector over it.
    auto* area = new EditorCanvasArea(*controller_, selection_, options_.detent.clock, options_.reduceMotion);
    // The state is asked for at each call and not stored, since compositing can be switched on or
    // off while the window is open. Without a compositor the answer is false.
    area->canvas().setSeeThrough(
        [compositor = platform_.compositor] { return compositor && compositor->isCompositing(); });
    return area;
}

QWidget* RingEditorView::makeSlotInspector(int slot) {
    return new SlotInspector(*controller_, slot, slotModel_, [this] { selection_.clearSelection(); }, &platform_,
                             options_.detent);
}

// Builds the widget for the controller's current answer. The preset and slot cases dereference
// optionals unchecked, so the controller may give those answers only while the navigation holds a
// preset family or a slot.
QWidget* RingEditorView::makeInspector() {
    switch (controller_->inspector()) {
    case RingEditorController::Inspector::none: return nullptr;
    case RingEditorController::Inspector::preset:
        return new PresetInspector(controller_, *nav_.ring().get().presetFamily(), platform_, options_.detent);
    case RingEditorController::Inspector::ring:
        return new RingInspector(controller_, platform_, options_.detent);
    case RingEditorController::Inspector::slot: return makeSlotInspector(*nav_.slot().get());
    }
    return nullptr;
}

void RingEditorView::routeInspector() {
    // The same Ring, slot and hub keep their inspector, which follows the store itself, so a field being typed in
    // keeps the keyboard; a Ring gone from the store empties the column.
    std::string key = controller_->inspectorKey();
    // Puts every state without an inspector under one key, whatever the navigation points at, so
    // going from one vanished Ring to another leaves the empty column alone.
    if (controller_->inspector() == RingEditorController::Inspector::none) key = "none";
    if (key == inspectorKey_ && inspector_) return;
    if (key == inspectorKey_ && key == "none") return;
    inspectorKey_ = key;
    QWidget* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    inspector_ = makeInspector();
    if (inspector_) layout->addWidget(inspector_);
    layout->addStretch(1);
    // The column cross-fades from the inspector shown to the new one.
    delete inspectorFade_;
    // On the first fill the scroll area holds nothing to fade from. Later the cover has to be made
    // here, while the viewport still shows the old content; after takeWidget there would be
    // nothing left to picture. The viewport's geometry is relative to the scroll area, which is
    // why that is the cover's host.
    if (inspectorColumn_->widget()) {
        QWidget& shown = *inspectorColumn_->viewport();
        inspectorFade_ = CrossfadeCover::over(shown, *inspectorColumn_, shown.geometry(), options_.detent.clock,
                                              reducesMotion());
    }
    // The old content may be running the click that moved the selection.
    if (QWidget* old = inspectorColumn_->takeWidget()) {
        // takeWidget hands ownership back, so the old page has to be deleted here, and it stays
        // hidden until the event loop does so.
        old->hide();
        old->deleteLater();
    }
    // setWidget deletes a widget still in place at once, so the old one must have been taken out
    // before. It also turns on the new page's background fill, so that can be switched off only
    // afterwards.
    inspectorColumn_->setWidget(content);
    // The scroll area fills what it holds; the card shows through instead.
    content->setAutoFillBackground(false);
}

bool RingEditorView::reducesMotion() const {
    return options_.reduceMotion && options_.reduceMotion();
}

void RingEditorView::showError() {
    const auto& message = controller_->error().get();
    // The banner comes and goes with a fade and a move from the top; a new message replaces the one shown in place.
    const bool animated = isVisible() && !reducesMotion();
    // True when one message gives way to another. With message A shown and B arriving, A leaves
    // and B enters without animation; with no message following, A fades out.
    const bool replaced = bannerBox_ && message;
    if (bannerBox_) {
        // The members are cleared before the old box leaves, so a new banner can take their place
        // meanwhile. The callback works on its own pointer and cannot touch the new box.
        TopEdgeReveal* going = std::exchange(bannerBox_, nullptr);
        banner_ = nullptr;
        going->dismiss(animated && !replaced, [this, going] {
            column_->removeWidget(going);
            going->hide();
            going->deleteLater();
        });
    }
    if (!message) return;
    auto* close = new EditorSymbolButton("xmark", "Dismiss", [this] { controller_->setError(std::nullopt); });
    banner_ = new SettingsBanner("exclamationmark.triangle.fill", *message,
                                 KitColors::orange(OrvaneAccent::isDark(palette())), close);
    banner_->setObjectName(QStringLiteral("editorError"));
    bannerBox_ = new TopEdgeReveal(banner_, options_.detent.clock, animated && !replaced);
    // Index 1 is directly below the header, which was added first, and above the work row.
    column_->insertWidget(1, bannerBox_);
    bannerBox_->show();
}

} // namespace orvane
