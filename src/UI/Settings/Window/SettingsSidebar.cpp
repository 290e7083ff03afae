#include "UI/Settings/Window/SettingsSidebar.hpp"

#include "UI/Settings/Model/OrvaneMotion.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Brand/Wordmark.hpp"
#include "UI/Brand/Wubbet.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitLayout.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/Kit/PressDownButton.hpp"
#include "UI/Settings/Model/MascotWiggle.hpp"
#include "UI/Settings/Model/SettingsSidebarModel.hpp"
#include "UI/Text/PlainText.hpp"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kRowHeight = 30;
constexpr int kListInset = 10;
constexpr double kCapsuleHeight = 14;

QColor ink(const QPalette& palette, double alpha) {
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// One row of the list, drawn whole: the selection capsule, the symbol, the title and the trailing mark. Clicking
// it is the row's only action; its checked state mirrors the navigation and never flips by itself.
class SidebarRow final : public PressDownButton {
public:
    SidebarRow(SettingsSidebarModel::Item item, std::function<void()> action) : item_(std::move(item)) {
        // A name ("R&D") is the button's text as written, never an accelerator.
        setText(menuText(item_.title));
        setAccessibleName(QString::fromStdString(item_.title));
        setAccessibleDescription(QString::fromStdString(item_.accessibilityValue()));
        setCheckable(true);
        setFixedHeight(kRowHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAttribute(Qt::WA_Hover);
        QObject::connect(this, &QAbstractButton::clicked, this, std::move(action));
    }

    const SettingsSidebarModel::Item& item() const { return item_; }

protected:
    void nextCheckState() override {}

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled()) painter.setOpacity(0.45);
        applyPress(painter);
        const bool dark = OrvaneAccent::isDark(palette());
        const QColor accent = OrvaneAccent::color(dark);
        const bool selected = isChecked();
        const bool dimmed = item_.isOn == false;

        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), 7, 7);
        if (selected) {
            QColor fill = accent;
            fill.setAlphaF(dark ? 0.18F : 0.12F);
            painter.fillPath(background, fill);
        } else if (hover() > 0) {
            painter.fillPath(background, ink(palette(), (dark ? 0.06 : 0.045) * hover()));
        }
        if (hasFocus()) painter.strokePath(background, QPen(accent, 1.5));

        // The selection capsule in the slot at the leading edge is the list's: it slides from row to row.
        double x = 3 + 4 + 8;
        if (!item_.symbol.empty()) {
            painter.setFont(KitSymbol::font(17));
            painter.setPen(selected ? accent : ink(palette(), dimmed ? 0.36 : 0.72));
            painter.drawText(QRectF(x, 0, 20, height()), Qt::AlignCenter, KitSymbol::text(item_.symbol));
        }
        x += 20 + 8;

        // The trailing mark takes its room first; the title is cut to what is left.
        const double right = width() - 9;
        double titleEnd = right - 4;
        if (item_.isOn == true && item_.showActiveDot) {
            QColor green = KitColors::green(dark);
            green.setAlphaF(0.85F);
            painter.setPen(Qt::NoPen);
            painter.setBrush(green);
            painter.drawEllipse(QRectF(right - 6, (height() - 6) / 2.0, 6, 6));
            titleEnd = right - 6 - 4;
        } else if (item_.isOn == false) {
            QFont small = font();
            small.setPixelSize(10);
            small.setWeight(QFont::Medium);
            painter.setFont(small);
            painter.setPen(ink(palette(), 0.3));
            const QString off = QStringLiteral("Off");
            const double offWidth = QFontMetricsF(small).horizontalAdvance(off);
            painter.drawText(QRectF(right - offWidth, 0, offWidth, height()), Qt::AlignVCenter | Qt::AlignRight, off);
            titleEnd = right - offWidth - 4;
        }

        QFont title = font();
        title.setPixelSize(13);
        title.setWeight(selected ? QFont::DemiBold : QFont::Normal);
        painter.setFont(title);
        painter.setPen(ink(palette(), selected ? 1.0 : dimmed ? 0.5 : 0.88));
        const QString shown =
            QFontMetricsF(title).elidedText(QString::fromStdString(item_.title), Qt::ElideRight, titleEnd - x);
        painter.drawText(QRectF(x, 0, titleEnd - x, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    }

private:
    SettingsSidebarModel::Item item_;
};

// "Add Ring": the same row shape in the secondary ink, with no selection of its own; pressing darkens it.
class AddRingRow final : public PressDownButton {
public:
    explicit AddRingRow(std::function<void()> action) {
        setText(QStringLiteral("Add Ring"));
        setAccessibleName(text());
        setFixedHeight(kRowHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QObject::connect(this, &QAbstractButton::clicked, this, std::move(action));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled()) painter.setOpacity(0.45);
        applyPress(painter);
        const bool dark = OrvaneAccent::isDark(palette());
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), 7, 7);
        if (isDown()) painter.fillPath(background, ink(palette(), dark ? 0.08 : 0.06));
        if (hasFocus()) painter.strokePath(background, QPen(OrvaneAccent::color(dark), 1.5));
        const QColor secondary = ink(palette(), 0.55);
        painter.setPen(secondary);
        painter.setFont(KitSymbol::font(17));
        painter.drawText(QRectF(15, 0, 20, height()), Qt::AlignCenter, KitSymbol::text("plus.circle"));
        QFont title = font();
        title.setPixelSize(13);
        painter.setFont(title);
        painter.drawText(QRectF(43, 0, width() - 52, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

// The mascot as a button: a click plays one detent and one crown tick and wiggles it (on the window's clock; a
// window without one keeps it still). It never takes the keyboard.
class MascotButton final : public QAbstractButton {
public:
    MascotButton(std::shared_ptr<const Clock> clock, std::function<bool()> reduceMotion, std::function<void()> action)
        : clock_(std::move(clock)), reduceMotion_(std::move(reduceMotion)) {
        setAccessibleName(QStringLiteral("Orvane"));
        setToolTip(plainToolTip(QStringLiteral("Click Wubbet for a detent tick")));
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(mascot_.sizeHint());
        mascot_.resize(mascot_.sizeHint());
        frames_ = new QTimer(this);
        frames_->setInterval(OrvaneMotion::frameMilliseconds);
        QObject::connect(frames_, &QTimer::timeout, this, [this] { stepWiggle(); });
        QObject::connect(this, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
            action();
            if (!clock_) return;
            wiggle_.nudge(clock_->now(), reduceMotion_ && reduceMotion_());
            stepWiggle();
        });
    }

    double angle() const { return clock_ ? wiggle_.angle(clock_->now()) : 0; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.rotate(angle());
        painter.translate(-centre);
        mascot_.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }

private:
    void stepWiggle() {
        update();
        if (wiggle_.isMoving(clock_->now())) frames_->start();
        else frames_->stop();
    }

    std::shared_ptr<const Clock> clock_;
    std::function<bool()> reduceMotion_;
    // Drawn by the button, turned by the wiggle; never shown on its own.
    Wubbet mascot_{30, false};
    MascotWiggle wiggle_;
    QTimer* frames_ = nullptr;
};

// The list's content: it draws the accent capsule of the selected row where the marker's spring has it at the
// moment of drawing.
class SidebarList final : public QWidget {
public:
    SidebarList(const SelectionMarkerMotion& marker, std::function<void()> catchUp)
        : marker_(marker), catchUp_(std::move(catchUp)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        catchUp_();
        if (!marker_.isShown()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(kListInset + 3, marker_.top(), 3, marker_.height()), 1.5, 1.5);
        painter.fillPath(capsule, OrvaneAccent::color(OrvaneAccent::isDark(palette())));
    }

private:
    const SelectionMarkerMotion& marker_;
    std::function<void()> catchUp_;
};

class Dot final : public QWidget {
public:
    explicit Dot(int side) {
        setFixedSize(side, side);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColor(const QColor& color) {
        color_ = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor color_;
};

QLabel* heading(const std::string& title) {
    auto* label = new PlainLabel(QString::fromStdString(title).toUpper());
    QFont font = label->font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    label->setFont(font);
    followDimmedInk(*label, 0.55F * 0.75F);
    label->setContentsMargins(12, 13, 0, 4);
    label->setAccessibleName(QString::fromStdString(title));
    return label;
}

} // namespace

SettingsSidebar::SettingsSidebar(AppState& state, SettingsNavigation& nav, KitDetent detent, UuidSource& uuids,
                                 std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent),
      state_(state),
      nav_(nav),
      detent_(std::move(detent)),
      uuids_(uuids),
      reduceMotion_(std::move(reduceMotion)) {
    setObjectName(QStringLiteral("settingsSidebar"));
    setFixedWidth(kWidth);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    content_ = new SidebarList(marker_, [this] {
        if (detent_.clock) marker_.advance(detent_.clock->now());
    });
    content_->setAutoFillBackground(false);
    list_ = new QVBoxLayout(content_);
    list_->setContentsMargins(kListInset, 0, kListInset, 12);
    list_->setSpacing(1);
    scroll->setWidget(content_);
    frames_ = new QTimer(this);
    frames_->setInterval(OrvaneMotion::frameMilliseconds);
    QObject::connect(frames_, &QTimer::timeout, this, [this] { stepMarker(); });
    column->addWidget(scroll, 1);
    column->addWidget(buildFooter());

    rebuildList();
    showMaster();
    RingStore& store = state_.store();
    connections_.push_back(store.observeRings([this](const RingsFile&) { rebuildList(); }));
    connections_.push_back(store.observeSettings([this, on = state_.isMasterEnabled()](const OrvaneSettings&) mutable {
        rebuildList();
        if (state_.isMasterEnabled() == on) return;
        on = state_.isMasterEnabled();
        showMaster();
        // Whoever switched Orvane on or off, the sidebar feels it once.
        detent_.tick();
    }));
    // Laid out, the rows tell where the capsule goes.
    content_->installEventFilter(this);
    connections_.push_back(nav_.workspace().observe([this](const SettingsWorkspace&) { showSelection(); }));
    connections_.push_back(nav_.ring().observe([this](const EditorRingID&) { showSelection(); }));
}

QWidget* SettingsSidebar::buildHeader() {
    auto* header = new QWidget;
    header->setAccessibleName(QStringLiteral("Orvane Settings"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 44, 16, 8);
    row->setSpacing(8);
    row->addWidget(new MascotButton(detent_.clock, reduceMotion_, [this] {
        detent_.tick();
        if (detent_.clock) state_.coordinator().audio().playTick(0.4, detent_.clock->now());
    }));
    row->addWidget(new Wordmark(17));
    row->addStretch(1);
    return header;
}

QWidget* SettingsSidebar::buildFooter() {
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Hairline(Qt::Horizontal));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(8);
    auto* dot = new Dot(7);
    masterDot_ = dot;
    row->addWidget(dot);
    masterText_ = new PlainLabel;
    masterText_->setObjectName(QStringLiteral("masterStatus"));
    QFont font = masterText_->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    masterText_->setFont(font);
    row->addWidget(masterText_);
    row->addStretch(1);
    masterSwitch_ = new KitSwitch;
    masterSwitch_->setAccessibleName(QStringLiteral("Orvane is on"));
    QObject::connect(masterSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on != state_.isMasterEnabled()) state_.setMasterEnabled(on);
    });
    row->addWidget(masterSwitch_);
    column->addLayout(row);
    return footer;
}

void SettingsSidebar::showMaster() {
    const bool on = state_.isMasterEnabled();
    const bool dark = OrvaneAccent::isDark(palette());
    static_cast<Dot*>(masterDot_)->setColor(on ? KitColors::green(dark) : ink(palette(), 0.55 * 0.4));
    masterText_->setText(on ? QStringLiteral("Orvane is on") : QStringLiteral("Orvane is paused"));
    const QSignalBlocker quiet(masterSwitch_);
    masterSwitch_->setChecked(on);
}

void SettingsSidebar::rebuildList() {
    KitLayout::clearLater(*list_);
    addRing_ = nullptr;
    const RingsFile& rings = state_.store().rings();
    for (const auto& section : SettingsSidebarModel::sections(rings, state_.settings())) {
        list_->addWidget(heading(section.heading));
        for (const auto& item : section.items) {
            auto* row = new SidebarRow(item, [this, destination = item.destination] { go(destination); });
            list_->addWidget(row);
        }
        if (section.endsWithAddRing) {
            auto* addRing = new AddRingRow([this] {
                if (SettingsSidebarModel::addCustomRing(state_.store(), uuids_, nav_)) detent_.tick();
            });
            addRing_ = addRing;
            addRing_->setEnabled(SettingsSidebarModel::canAddRing(rings));
            list_->addWidget(addRing_);
        }
    }
    list_->addStretch(1);
    showSelection();
}

void SettingsSidebar::showSelection() {
    const SettingsDestination destination = nav_.destination();
    for (QAbstractButton* button : items()) {
        auto* row = static_cast<SidebarRow*>(button);
        row->setChecked(row->item().destination == destination);
    }
    const bool reduceMotion = !detent_.clock || (reduceMotion_ && reduceMotion_());
    marker_.moveTo(selectedTop(), kCapsuleHeight, reduceMotion);
    stepMarker();
}

std::optional<double> SettingsSidebar::selectedTop() const {
    for (QAbstractButton* row : items()) {
        if (row->isChecked()) return row->y() + (row->height() - kCapsuleHeight) / 2;
    }
    return std::nullopt;
}

void SettingsSidebar::stepMarker() {
    const bool moving = detent_.clock && marker_.advance(detent_.clock->now());
    if (moving && !frames_->isActive()) frames_->start();
    if (!moving) frames_->stop();
    content_->update();
}

void SettingsSidebar::go(const SettingsDestination& destination) {
    // The selected item stays as it is: no move, no tick.
    if (nav_.destination() == destination) return;
    nav_.setDestination(destination);
    detent_.tick();
}

bool SettingsSidebar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) {
        QTimer::singleShot(0, this, [this] { placeMarker(); });
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsSidebar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The paused dot is drawn in the scheme's ink.
    if (event->type() == QEvent::PaletteChange && masterDot_) showMaster();
}

void SettingsSidebar::placeMarker() {
    // A new layout moves rows without a selection step: the capsule follows at once.
    marker_.moveTo(selectedTop(), kCapsuleHeight, true);
    content_->update();
}

std::vector<QAbstractButton*> SettingsSidebar::items() const {
    std::vector<QAbstractButton*> rows;
    for (int i = 0; i < list_->count(); ++i) {
        if (auto* row = dynamic_cast<SidebarRow*>(list_->itemAt(i)->widget())) rows.push_back(row);
    }
    return rows;
}

} // namespace orvane
