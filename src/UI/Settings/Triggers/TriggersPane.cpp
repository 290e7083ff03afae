#include "UI/Settings/Triggers/TriggersPane.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/DetentPicker.hpp"
#include "UI/Settings/Kit/KeyChordRecorder.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitEnvironment.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/SettingsCard.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Kit/SettingsPage.hpp"
#include "UI/Settings/Kit/SettingsToggle.hpp"
#include "UI/Settings/Kit/TopEdgeReveal.hpp"
#include "UI/Settings/Kit/TrackpadGuardDiagram.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace orvane {

namespace {

using Control = TriggersPaneModel::Control;
using Kind = TriggersPaneModel::Kind;

constexpr int kVolumeSteps = 1000;

// One entry of the diagram's legend: a dot in the guard's colour and its name, both faded while the guard is off.
class TriggersLegendEntry final : public QWidget {
public:
    TriggersLegendEntry(std::function<QColor(bool dark)> color, const QString& label)
        : color_(std::move(color)), label_(label) {
        setAccessibleName(label);
        QFont font = this->font();
        font.setPixelSize(11);
        font.setWeight(QFont::Medium);
        setFont(font);
        setFixedSize(7 + 5 + fontMetrics().horizontalAdvance(label_) + 1, 16);
    }

    bool isActive() const { return active_; }
    void setActive(bool active) {
        if (active == active_) return;
        active_ = active;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = OrvaneAccent::isDark(palette());
        const QColor ink = palette().color(QPalette::WindowText);
        painter.setPen(Qt::NoPen);
        painter.setBrush(active_ ? color_(dark) : KitColors::at(ink, 0.6 * 0.3));
        painter.drawEllipse(QRectF(0, (height() - 7) / 2.0, 7, 7));
        painter.setPen(KitColors::at(ink, active_ ? 0.85 : 0.38));
        painter.drawText(QRectF(12, 0, width() - 12, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
    }

private:
    std::function<QColor(bool dark)> color_;
    QString label_;
    bool active_ = false;
};

QHBoxLayout* trailingPair(QWidget* first, QWidget* second) {
    auto* pair = new QHBoxLayout;
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(11);
    pair->addWidget(first);
    pair->addWidget(second);
    return pair;
}

} // namespace

TriggersPane::TriggersPane(AppState& state, KitDetent detent, const KeyboardLayout* layout, bool hasHaptics,
                           QWidget* parent)
    : QWidget(parent), state_(state), detent_(std::move(detent)) {
    auto* content = new QWidget;
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(20);

    KeyChordRecorderModel::Host host;
    host.placeholder = "None";
    host.allowsClear = true;
    host.accept = &TriggersPaneModel::acceptsHotkey;
    host.onChange = [this](const std::optional<KeyChord>& chord) {
        state_.setSettings(TriggersPaneModel::withHotkey(state_.settings(), chord));
        // Registering the new key is part of the write: its outcome is known now.
        showHotkeyStatus();
    };
    host.layout = layout;
    recorder_ = new KeyChordRecorder(std::move(host));

    cards->addWidget(openTheRing());
    cards->addWidget(trackpadGuards());
    cards->addWidget(pointing());
    cards->addWidget(haptics(hasHaptics));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new SettingsPage("Triggers & Feel", std::nullopt, content));

    refresh();
    connections_.push_back(state_.store().observeSettings([this](const OrvaneSettings&) {
        refresh();
        // A change made elsewhere re-registers the hot key after the store has told its observers.
        QTimer::singleShot(0, this, [this] { showHotkeyStatus(); });
    }));
}

SettingsRow* TriggersPane::add(Control control) {
    const TriggersPaneModel::Choice& choice = TriggersPaneModel::choice(control);
    const OrvaneSettings& settings = state_.settings();
    const int selected = choice.selected(settings);
    const auto onChange = [this, control](int option) { write(control, option); };
    SettingsRow::Look look{choice.status, std::nullopt, choice.symbol, std::nullopt, choice.divider};
    SettingsRow* row = nullptr;
    switch (choice.kind) {
    case Kind::toggle: {
        auto* toggle = new SettingsToggle(choice.title, look, selected != 0, [onChange](bool on) { onChange(on ? 1 : 0); },
                                          detent_);
        controls_[control] = toggle->toggle();
        row = toggle;
        break;
    }
    case Kind::menu: {
        auto* menu = new SettingsMenu(choice.title, choice.options, selected, onChange);
        controls_[control] = menu;
        row = new SettingsRow(choice.title, look, menu);
        break;
    }
    case Kind::picker: {
        auto* picker = new DetentPicker(choice.options, selected, onChange, detent_);
        picker->setAccessibleName(QString::fromStdString(choice.title));
        controls_[control] = picker;
        row = new SettingsRow(choice.title, look, picker);
        break;
    }
    }
    rows_[control] = row;
    return row;
}

void TriggersPane::write(Control control, int option) {
    state_.setSettings(TriggersPaneModel::choice(control).choose(state_.settings(), option));
}

QWidget* TriggersPane::openTheRing() {
    auto* card = new SettingsCard("Open the Ring", std::nullopt);
    for (const Control control : {Control::triggerKey, Control::modifierSpin, Control::modifierScroll,
                                  Control::cornerThumb, Control::thumbCorner, Control::mouseButton}) {
        SettingsRow* row = add(control);
        if (control != Control::thumbCorner) {
            card->addRow(row);
            continue;
        }
        // Slides in under the Corner Thumb toggle as it turns on, and back up as it turns off.
        thumbCornerBox_ = new TopEdgeReveal(row, nullptr, false);
        card->addRow(thumbCornerBox_);
    }
    hotkeyRow_ = new SettingsRow("Toggle hotkey", {std::nullopt, std::nullopt, "command", std::nullopt, false},
                                 recorder_);
    card->addRow(hotkeyRow_);
    return card;
}

QWidget* TriggersPane::trackpadGuards() {
    auto* card = new SettingsCard("Trackpad Guards",
                                  "Corner Thumb arms only inside the shaded corner with a stationary thumb and a true "
                                  "arc; Edge Sliders listen only on the outer rims.");
    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 14, 0, 14);
    stack->setSpacing(12);
    const OrvaneSettings& settings = state_.settings();
    diagram_ = new TrackpadGuardDiagram(TriggersPaneModel::diagramZone(settings),
                                        TriggersPaneModel::diagramEdges(settings));
    diagram_->setFixedSize(248, 146);
    stack->addWidget(diagram_, 0, Qt::AlignHCenter);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(14);
    legend->addStretch(1);
    auto* corner = new TriggersLegendEntry([](bool dark) { return OrvaneAccent::color(dark); }, QStringLiteral("Corner Thumb"));
    auto* rims = new TriggersLegendEntry(&KitColors::cyan, QStringLiteral("Edge Rims"));
    legend_["Corner Thumb"] = corner;
    legend_["Edge Rims"] = rims;
    legend->addWidget(corner);
    legend->addWidget(rims);
    auto* lock = new QHBoxLayout;
    lock->setSpacing(5);
    auto* symbol = new PlainLabel(KitSymbol::text("keyboard.badge.ellipsis"));
    TextStyle{11, QFont::Medium, true}.apply(*symbol);
    symbol->setFont(KitSymbol::font(12));
    auto* lockText = new PlainLabel(QString::fromStdString(TriggersPaneModel::typingLockText()));
    TextStyle{11, QFont::Medium, true}.apply(*lockText);
    lock->addWidget(symbol);
    lock->addWidget(lockText);
    legend->addLayout(lock);
    legend->addStretch(1);
    stack->addLayout(legend);
    card->addRow(body);
    return card;
}

QWidget* TriggersPane::pointing() {
    auto* card = new SettingsCard("Pointing & Selection",
                                  "Inside the Ring, scrolling turns the Knob you point at or the pinned center Knob. "
                                  "Tab switches Rings and commits a turn first.");
    for (const Control control : {Control::deadZone, Control::firesOnClick, Control::knobDwell, Control::numberKeys}) {
        card->addRow(add(control));
    }
    return card;
}

QWidget* TriggersPane::haptics(bool hasHaptics) {
    // Without a haptic trackpad (Linux offers none to apps) the card is about sound alone: no strength to pick, no
    // note on what trackpads feel. The stored strength stays as it is.
    auto* card = hasHaptics ? new SettingsCard("Haptics & Sound",
                                               "Haptics play on trackpads that support them; external mice get visual "
                                               "feedback and, when enabled, crown sounds.")
                            : new SettingsCard("Sound", std::nullopt);
    card->addRow(add(Control::crownSound));

    volume_ = new QSlider(Qt::Horizontal);
    volume_->setRange(0, kVolumeSteps);
    volume_->setFixedWidth(140);
    volume_->setAccessibleName(QStringLiteral("Sound volume"));
    QObject::connect(volume_, &QSlider::valueChanged, this, [this](int value) {
        const double volume = static_cast<double>(value) / kVolumeSteps;
        // The slider shows the stored volume in its steps: a value it only rounds is not a change.
        if (std::lround(state_.settings().soundVolume * kVolumeSteps) == value) return;
        state_.setSettings(TriggersPaneModel::withVolume(state_.settings(), volume));
    });
    PillButton::Options playLook;
    playLook.symbol = "play.fill";
    play_ = new PillButton("Play", playLook, [this] { state_.auditionCrownTick(); });
    play_->setAccessibleName(QStringLiteral("Preview one detent click"));
    auto* trailing = new QWidget;
    trailing->setLayout(trailingPair(volume_, play_));
    card->addRow(new SettingsRow("Sound volume", {std::nullopt, std::nullopt, "speaker.wave.2", std::nullopt, true},
                                 trailing));

    if (hasHaptics) card->addRow(add(Control::haptics));
    for (const Control control : {Control::detents, Control::focusSounds, Control::fireSounds}) {
        card->addRow(add(control));
    }
    return card;
}

void TriggersPane::refresh() {
    const OrvaneSettings& settings = state_.settings();
    for (const auto& [control, widget] : controls_) {
        const TriggersPaneModel::Choice& choice = TriggersPaneModel::choice(control);
        const int selected = choice.selected(settings);
        switch (choice.kind) {
        case Kind::toggle: static_cast<SettingsToggle*>(rows_.at(control))->setOn(selected != 0); break;
        case Kind::menu: static_cast<SettingsMenu*>(widget)->setSelected(selected); break;
        case Kind::picker: static_cast<DetentPicker*>(widget)->setSelected(selected); break;
        }
    }
    // Moves on the window's clock while the pane is on screen, unless the desktop asks for less motion.
    const KitEnvironment* environment = KitEnvironment::of(*this);
    const bool animated = isVisible() && environment && environment->detent.clock && !environment->reducesMotion();
    thumbCornerBox_->setShown(TriggersPaneModel::showsThumbCorner(settings), animated,
                              environment ? environment->detent.clock : nullptr);
    rows_.at(Control::triggerKey)->setStatus(TriggersPaneModel::triggerKeyStatus(state_.ringOpening()));
    recorder_->setChord(settings.hotkey);
    {
        const QSignalBlocker quiet(volume_);
        volume_->setValue(static_cast<int>(std::lround(settings.soundVolume * kVolumeSteps)));
    }
    diagram_->show(TriggersPaneModel::diagramZone(settings), TriggersPaneModel::diagramEdges(settings));
    static_cast<TriggersLegendEntry*>(legend_.at("Corner Thumb"))->setActive(settings.cornerThumbSpinEnabled);
    static_cast<TriggersLegendEntry*>(legend_.at("Edge Rims"))->setActive(settings.edgeSliders.enabled);
    showHotkeyStatus();
}

void TriggersPane::showHotkeyStatus() {
    const bool refused = state_.hotkeyUnavailable();
    const std::optional<QColor> color =
        refused ? std::optional<QColor>(KitColors::orange(OrvaneAccent::isDark(palette()))) : std::nullopt;
    hotkeyRow_->setStatus(TriggersPaneModel::hotkeyStatus(refused), color);
}

bool TriggersPane::legendActive(const std::string& label) const {
    return static_cast<TriggersLegendEntry*>(legend_.at(label))->isActive();
}

} // namespace orvane
