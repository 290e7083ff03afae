/*
 * Builds the appearance settings: cards of controls with a live preview of the Ring beside or
 * above them. A control's change goes through write() into the settings, and the settings observer
 * calls refresh(), which brings controls, stage and preview in line with what is stored. The cards
 * are made once, while place() rebuilds the page and stage around them when the layout changes, so
 * stage_, backdropPicker_ and liveLabel_ belong to the current page. The preview belongs to the
 * pane and outlives each stage that draws it.
 */
#include "UI/Settings/Appearance/AppearancePane.hpp"

#include "Platform/Linux/Qt/QtWindowFrameClock.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Ring/Practice/RingStage.hpp"
#include "UI/Ring/Practice/RingStageShadow.hpp"
#include "UI/Settings/Kit/DetentPicker.hpp"
#include "UI/Settings/Kit/DraftField.hpp"
#include "UI/Settings/Kit/PalettePicker.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/SettingsCard.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Kit/SettingsPage.hpp"
#include "UI/Settings/Kit/SettingsRow.hpp"
#include "UI/Settings/Model/QuickLevels.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QHideEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

constexpr double kBesideCorner = 16;
constexpr double kOnTopCorner = 14;
constexpr int kOnTopInset = 10;
constexpr int kLevelsFieldWidth = 152;
constexpr int kSizeSliderWidth = 124;
constexpr int kSizeTextWidth = 40;
// The size slider moves in tenths.
constexpr int kSizeSteps = 10;

// Callers pass false for `divider` on the last row of a card.
SettingsRow* row(const std::string& title, const std::string& symbol, bool divider, QWidget* trailing) {
    return new SettingsRow(title, {std::nullopt, std::nullopt, symbol, std::nullopt, divider}, trailing);
}

// The stage beside the settings, casting its shadow on the column that holds it.
class AppearanceStageHolder final : public QWidget {
public:
    // The holder fixes its size to the stage's size at this moment, so the stage must have been
    // given its size before.
    explicit AppearanceStageHolder(RingStage* stage) : stage_(stage) {
        stage_->setParent(this);
        setFixedSize(stage_->size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        shadow_.paint(painter, stage_->geometry(), kBesideCorner);
    }

private:
    RingStage* stage_;
    RingStageShadow shadow_;
};

// The stage on top of the settings: as wide as the pane allows, its controls in the bottom-trailing corner.
class AppearanceTopStage final : public QWidget {
public:
    AppearanceTopStage(RingStage* stage, QWidget* controls, int height) : stage_(stage), controls_(controls) {
        stage_->setParent(this);
        controls_->setParent(this);
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        stage_->setStageSize(size());
        stage_->move(0, 0);
        // Sizes the controls first, because the move needs their width: in a stage 600 wide,
        // controls 200 wide start at 600 - 10 - 200 = 390.
        controls_->adjustSize();
        controls_->move(width() - kOnTopInset - controls_->width(), height() - kOnTopInset - controls_->height());
        controls_->raise();
    }

private:
    RingStage* stage_;
    QWidget* controls_;
};

} // namespace

AppearancePane::AppearancePane(AppState& state, Options options, QWidget* parent)
    : QWidget(parent),
      state_(state),
      options_(std::move(options)),
      preview_(std::make_unique<AppearancePreview>(options_.scheduler, options_.clock, state.settings().appearance)),
      frameClock_(options_.frameClock) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The cards come before place(), which needs their measured width, puts them into the page and
    // calls refresh(), which touches their controls.
    cards_ = makeCards();
    // Counts the scroll bar as well: cards needing 420 with a bar of 14 give 434.
    neededWidth_ = cards_->minimumSizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    place(AppearancePaneLayout::make(width(), neededWidth_));
    // Without a clock in the options, the first showEvent() that finds a native window makes one.
    if (frameClock_) preview_->presentation().motion().attach(frameClock_);
    if (options_.accessibility) {
        follow(options_.accessibility->current());
        observers_.push_back(options_.accessibility->observe(
            [this](const AccessibilitySettings::Values& values) { follow(values); }));
    }
    observers_.push_back(state_.store().observeSettings([this](const OrvaneSettings&) { refresh(); }));
    // The quick levels are stored with the Knobs and not in the settings, so refresh() leaves them
    // out and this observer rewrites their fields.
    observers_.push_back(state_.store().observeKnobs([this](const KnobsFile& knobs) {
        for (const auto& [id, field] : levels_) {
            if (const auto* entry = KnobLibrary::entry(id)) field->setValue(knobs.levelsText(*entry));
        }
    }));
    refresh();
}

AppearancePane::~AppearancePane() {
    // The callbacks capture this pane, so they go first, before anything they touch. The children
    // are deleted by hand further down because QWidget's destructor would do it only after the
    // members, preview_ included, are gone.
    observers_.clear();
    // The frame clock is shared and may outlive the pane.
    preview_->presentation().motion().detach();
    // The page and its stage go before the preview they draw.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Fills the controls from the settings as they are now; refresh() keeps them current afterwards.
// The size slider and its text get their values only from refresh().
QWidget* AppearancePane::makeCards() {
    const RingAppearance& appearance = state_.settings().appearance;
    const KitDetent& detent = options_.detent;
    auto* content = new QWidget;
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(20);

    auto* ring = new SettingsCard("Ring", std::nullopt);
    // Titles and selected index must follow the same case order, since writing() turns a picked
    // index back into a case through caseAt().
    style_ = new DetentPicker(caseTitles<RingStyle>(), caseIndex(appearance.style),
                              writing(&RingAppearance::style),
                              detent);
    style_->setAccessibleName(QStringLiteral("Style"));
    ring->addRow(row("Style", "circle.hexagongrid", true, style_));
    material_ = new DetentPicker(
        caseTitles<RingMaterial>(), caseIndex(appearance.material),
        writing(&RingAppearance::material), detent);
    material_->setAccessibleName(QStringLiteral("Material"));
    ring->addRow(row("Material", "drop", true, material_));
    palette_ = new PalettePicker(
        appearance.palette, [this](RingPalette p) { write([p](RingAppearance& a) { a.palette = p; }); }, detent,
        options_.reduceMotion);
    ring->addRow(row("Palette", "paintpalette", true, palette_));

    auto* size = new QWidget;
    auto* sizeLine = new QHBoxLayout(size);
    sizeLine->setContentsMargins(0, 0, 0, 0);
    sizeLine->setSpacing(8);
    sizeSlider_ = new QSlider(Qt::Horizontal);
    // The slider holds whole tenths, so a size of 1.2 is position 12. Rounding keeps a product
    // just under a whole number from being cut to the one below.
    sizeSlider_->setRange(static_cast<int>(std::lround(RingAppearance::sizeRange.lower * kSizeSteps)),
                          static_cast<int>(std::lround(RingAppearance::sizeRange.upper * kSizeSteps)));
    sizeSlider_->setPageStep(1);
    sizeSlider_->setFixedWidth(kSizeSliderWidth);
    sizeSlider_->setAccessibleName(QStringLiteral("Size"));
    // Connected after setRange(), which can push the slider's initial 0 into the range and would
    // then write that position as the user's size.
    QObject::connect(sizeSlider_, &QSlider::valueChanged, this, [this](int value) {
        write([value](RingAppearance& a) { a.size = static_cast<double>(value) / kSizeSteps; });
    });
    sizeText_ = new PlainLabel;
    TextStyle{12, QFont::Medium, true}.apply(*sizeText_);
    sizeText_->setFixedWidth(kSizeTextWidth);
    sizeText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sizeLine->addWidget(sizeSlider_);
    sizeLine->addWidget(sizeText_);
    ring->addRow(row("Size", "arrow.up.left.and.arrow.down.right", true, size));
    labels_ = new DetentPicker(
        caseTitles<RingLabelPosition>(), caseIndex(appearance.labels),
        writing(&RingAppearance::labels), detent);
    labels_->setAccessibleName(QStringLiteral("Labels"));
    ring->addRow(row("Labels", "textformat", false, labels_));
    cards->addWidget(ring);

    auto* windows = new SettingsCard("Windows", std::nullopt);
    scheme_ = new DetentPicker(
        caseTitles<AppearanceScheme>(), caseIndex(appearance.scheme),
        writing(&RingAppearance::scheme), detent);
    scheme_->setAccessibleName(QStringLiteral("Appearance"));
    windows->addRow(row("Appearance", "circle.lefthalf.filled", false, scheme_));
    cards->addWidget(windows);

    // The desktop's own settings app is where Reduce Motion and Reduce Transparency live on Linux.
    auto* motion = new SettingsCard("Motion", "Reduce Motion in Settings always wins: the Ring then fades calmly, with "
                                              "values still immediate. Reduce Transparency picks Solid.");
    const auto styles = caseTitles<RingConstruction>();
    openMenu_ = new SettingsMenu("Open", styles, caseIndex(appearance.openStyle), writing(&RingAppearance::openStyle));
    motion->addRow(row("Open", "arrow.up.forward.circle", true, openMenu_));
    closeMenu_ = new SettingsMenu("Close", styles, caseIndex(appearance.closeStyle), writing(&RingAppearance::closeStyle));
    motion->addRow(row("Close", "arrow.down.backward.circle", false, closeMenu_));
    cards->addWidget(motion);

    auto* quickLevels = new SettingsCard("Knob Quick Levels", "Up to eight numbers per Knob, separated by commas.");
    const auto entries = QuickLevels::entries();
    RingStore& store = state_.store();
    for (const auto& entry : entries) {
        // The callback copies `entry`, because the list it comes from ends with this method while
        // the field lives on.
        auto* field = new DraftField("", store.knobs().levelsText(entry), std::nullopt,
                                     [&store, entry](const std::string& text) {
                                         return QuickLevels::commit(store, entry, text);
                                     });
        field->setFixedWidth(kLevelsFieldWidth);
        field->field()->setAccessibleName(QString::fromStdString(QuickLevels::accessibleName(entry)));
        levels_.emplace_back(entry.id, field);
        quickLevels->addRow(row(entry.title, entry.symbol, entry.id != entries.back().id, field));
    }
    cards->addWidget(quickLevels);
    return content;
}

// Makes the stage, the backdrop picker and the replay button for the layout in layout_, which must
// be set before. The replaced widgets have gone with their page, so each call assigns all the
// pointers refresh() uses on them.
QWidget* AppearancePane::makeAccessory() {
    const KitDetent& detent = options_.detent;
    // warmBackdrop_ lives in the pane, so the chosen backdrop survives a change of layout.
    stage_ = new RingStage(preview_->presentation(), state_.settings().appearance, {warmBackdrop_}, true);
    if (options_.accessibility) stage_->setReduceTransparency(options_.accessibility->current().reduceTransparency);
    backdropPicker_ = new DetentPicker({"Teal", "Warm"}, warmBackdrop_ ? 1 : 0, [this](int index) {
        warmBackdrop_ = index == 1;
        stage_->setBackdrop({warmBackdrop_});
    }, detent);
    backdropPicker_->setAccessibleName(QStringLiteral("Backdrop"));
    auto* replayButton = new PillButton("Replay", {"arrow.counterclockwise", false, std::nullopt, false}, [this] {
        replay();
    });
    replayButton->setMotion(detent.clock, options_.reduceMotion);

    const int side = static_cast<int>(layout_.previewSide);
    if (layout_.onTop) {
        // This layout has no live label. The pointer may still name the one deleted with the last
        // page, and null makes refresh() skip it.
        liveLabel_ = nullptr;
        stage_->setCornerRadius(kOnTopCorner);
        auto* controls = new QWidget;
        auto* line = new QHBoxLayout(controls);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(backdropPicker_);
        line->addWidget(replayButton);
        return new AppearanceTopStage(stage_, controls, side);
    }
    stage_->setCornerRadius(kBesideCorner);
    // Must come before the holder below, which copies the stage's size.
    stage_->setStageSize(QSize(side, side));
    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    stack->addWidget(new AppearanceStageHolder(stage_), 0, Qt::AlignLeft);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    liveLabel_ = new PlainLabel;
    TextStyle{11.5, QFont::Medium, true}.apply(*liveLabel_);
    line->addWidget(liveLabel_);
    line->addSpacing(4);
    // The stretch pushes the picker and the button to the trailing edge.
    line->addStretch(1);
    line->addWidget(backdropPicker_, 0, Qt::AlignVCenter);
    line->addWidget(replayButton, 0, Qt::AlignVCenter);
    stack->addLayout(line);
    return column;
}

// Runs on each resize, but rebuilds only when the layout differs or no page exists yet.
void AppearancePane::place(const AppearancePaneLayout& layout) {
    if (page_ && layout == layout_) return;
    layout_ = layout;
    // The cards stay (with what the user is typing); the preview and the page around them are made anew.
    if (page_) {
        // Taken out of the page first, as deleting a widget deletes its children.
        cards_->setParent(nullptr);
        // From here until makeAccessory() has run, the stage and backdrop pointers name deleted
        // widgets, so nothing may call refresh() or follow() in between.
        delete page_;
    }
    page_ = new SettingsPage("Appearance", std::nullopt, cards_,
                             {makeAccessory(), layout_.previewSide, layout_.onTop});
    this->layout()->addWidget(page_);
    // Gives the new stage its scale and the live label, if there is one, its text.
    refresh();
}

void AppearancePane::setWarmBackdrop(bool warm) { backdropPicker_->select(warm ? 1 : 0); }

// Gives null for an identifier without a quick levels field.
DraftField* AppearancePane::levelsField(const std::string& knobID) const {
    for (const auto& [id, field] : levels_) {
        if (id == knobID) return field;
    }
    return nullptr;
}

// Makes a picker's callback for one field of the appearance. E follows from the member pointer, so
// index and field always share one enum; an index that caseAt() has no case for writes nothing.
template <class E>
std::function<void(int)> AppearancePane::writing(E RingAppearance::*field) {
    return [this, field](int index) {
        if (const auto value = caseAt<E>(index)) write([&](RingAppearance& a) { a.*field = *value; });
    };
}

// Changes a copy of the whole settings and hands it back, so everything besides the appearance
// keeps its value. `change` runs before this returns, which lets callers capture locals by
// reference.
void AppearancePane::write(const std::function<void(RingAppearance&)>& change) {
    OrvaneSettings settings = state_.settings();
    change(settings.appearance);
    state_.setSettings(settings);
}

// Reads the stored settings only, so it can run after any change or rebuild. The cards must exist
// by then.
void AppearancePane::refresh() {
    const RingAppearance& appearance = state_.settings().appearance;
    style_->setSelected(caseIndex(appearance.style));
    material_->setSelected(caseIndex(appearance.material));
    palette_->setSelected(appearance.palette);
    {
        // Unblocked, setValue() would write the rounded position back: a stored 1.04 becomes
        // position 10 and would be saved as 1.0.
        const QSignalBlocker quiet(sizeSlider_);
        sizeSlider_->setValue(static_cast<int>(std::lround(appearance.size * kSizeSteps)));
    }
    sizeText_->setText(QString::fromStdString(AppearancePaneLayout::sizeText(appearance.size)));
    labels_->setSelected(caseIndex(appearance.labels));
    scheme_->setSelected(caseIndex(appearance.scheme));
    openMenu_->setSelected(caseIndex(appearance.openStyle));
    closeMenu_->setSelected(caseIndex(appearance.closeStyle));

    const double scale = AppearancePaneLayout::previewScale(layout_.previewSide, appearance.size);
    if (stage_) {
        stage_->setAppearance(appearance);
        if (stage_->scale() != scale) stage_->setScale(scale);
    }
    if (liveLabel_) liveLabel_->setText(QString::fromStdString(AppearancePaneLayout::liveText(scale, appearance.size)));
    preview_->appearanceChanged(appearance);
}

// Reduce Motion goes to the preview, which stays for the pane's lifetime. Reduce Transparency goes
// to the stage, which does not, so makeAccessory() applies it again to each new one.
void AppearancePane::follow(const AccessibilitySettings::Values& values) {
    preview_->presentation().motion().setReduceMotion(values.reduceMotion);
    if (stage_) stage_->setReduceTransparency(values.reduceTransparency);
}

void AppearancePane::resizeEvent(QResizeEvent* event) {
    place(AppearancePaneLayout::make(width(), neededWidth_));
    QWidget::resizeEvent(event);
}

void AppearancePane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window coming back from the taskbar shows the preview as it was.
    if (event->spontaneous()) return;
    // Each visit starts on the teal backdrop.
    warmBackdrop_ = false;
    backdropPicker_->setSelected(0);
    stage_->setBackdrop({warmBackdrop_});
    // Without a frame clock of its own the preview moves with the refreshes of the screen the window is on, with
    // the window's native window of the moment (a window left closed gives it back and gets a new one when shown).
    if (!frameClock_ && window()->windowHandle()) {
        // The QPointer turns null with the pane, so a clock that outlives it gets no window
        // instead of a dangling one. The clock is kept for later visits, and the window is looked
        // up at each call because it may have been replaced.
        frameClock_ = std::make_shared<linux_platform::QtWindowFrameClock>(
            [pane = QPointer<QWidget>(this)] { return pane ? pane->window()->windowHandle() : nullptr; },
            options_.clock);
        preview_->presentation().motion().attach(frameClock_);
    }
    // Comes last, with the backdrop reset and any new clock attached.
    preview_->shown();
}

void AppearancePane::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hiding by the window system, as when minimising, is ignored just as showEvent() ignores the
    // matching return, so the preview is told of real visits only.
    if (!event->spontaneous()) preview_->disappeared();
}

} // namespace orvane
