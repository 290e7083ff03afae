#include "UI/Onboarding/Game/SpinAndFlickView.hpp"

#include "UI/Brand/ImageBlur.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Brand/Wubbet.hpp"
#include "UI/Onboarding/MixedColor.hpp"
#include "UI/Onboarding/WelcomeLookEffect.hpp"
#include "UI/Ring/Practice/RingStage.hpp"
#include "UI/Ring/Practice/RingStageShadow.hpp"
#include "UI/Settings/Kit/CardSurface.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Settings/Kit/PaneHeading.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/PressDownButton.hpp"
#include "UI/Text/PlainText.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>

namespace orvane {

namespace {

constexpr double kStageRadius = 16;
// How much of the Ring's canvas the stage spans, in the Ring's points.
constexpr double kRingSpan = 610;
constexpr int kHeaderWidth = 520;
constexpr int kControlsWidth = 440;

QColor primaryInk(const QWidget& widget, double alpha = 1) {
    return KitColors::at(widget.palette().color(QPalette::WindowText), alpha);
}

QFont sizedFont(const QWidget& widget, double pixels, QFont::Weight weight) {
    QFont font = widget.font();
    font.setPixelSize(static_cast<int>(std::lround(pixels)));
    font.setWeight(weight);
    return font;
}

// "Simulated" on a faint capsule of the text's own ink.
class SimulatedBadge final : public PlainLabel {
public:
    explicit SimulatedBadge(QWidget* parent) : PlainLabel(QStringLiteral("Simulated"), parent) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(capsule, primaryInk(*this, 0.06 / 0.6)); // the label's ink is the secondary 0.6
        painter.end();
        QLabel::paintEvent(event);
    }
};

// The countdown above its row of goal pills: green and wide for a goal met, narrow and grey for one to come. A new
// second rolls in from above as the old one drops out below.
class GameClockView final : public QWidget {
public:
    GameClockView(const SpinAndFlickController& controller, const SpinAndFlickMotion& motion, QWidget* parent)
        : QWidget(parent), controller_(controller), motion_(motion) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {84, 40}; }

    // The clock ticks four times a second; it is drawn again only when what it shows changed.
    void refresh() {
        setAccessibleName(QString::fromStdString(controller_.clockAccessibilityLabel()));
        const Face face{controller_.clockText(), controller_.clockIsUrgent(), controller_.game().completed()};
        if (face == face_) return;
        face_ = face;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = OrvaneAccent::isDark(palette());
        paintTime(painter, dark);
        const int goals = static_cast<int>(controller_.game().goals().size());
        constexpr double gap = 5, height = 6;
        const QColor grey = primaryInk(*this, 0.25 * 0.6);
        const QColor green = KitColors::green(dark);
        double x = width();
        // Laid out from the trailing edge, so the row ends under the time.
        for (int i = goals - 1; i >= 0; --i) {
            const double w = motion_.pillWidth(i);
            x -= w;
            QPainterPath pill;
            pill.addRoundedRect(QRectF(x, 30, w, height), height / 2, height / 2);
            painter.fillPath(pill, mixedColor(grey, green, motion_.pillDone(i)));
            x -= gap;
        }
    }

private:
    void paintTime(QPainter& painter, bool dark) {
        constexpr double rowHeight = 26;
        QFont font = sizedFont(*this, 21, QFont::Bold);
        font.setStyleHint(QFont::SansSerif);
        painter.setFont(font);
        painter.setPen(controller_.clockIsUrgent() ? OrvaneAccent::color(dark) : primaryInk(*this));
        const QString text = QString::fromStdString(controller_.clockText());
        const auto& leaving = motion_.leavingClock();
        const QString before = leaving ? QString::fromStdString(*leaving) : QString();
        if (before.size() != text.size()) {
            painter.drawText(QRectF(0, 0, width(), rowHeight), Qt::AlignRight | Qt::AlignVCenter, text);
            return;
        }
        const QFontMetricsF metrics(font);
        const double baseline = (rowHeight - metrics.height()) / 2 + metrics.ascent();
        const double left = width() - metrics.horizontalAdvance(text);
        const double in = motion_.clockIn();
        const double drop = metrics.ascent() * 0.6;
        painter.setClipRect(QRectF(0, 0, width(), rowHeight));
        for (qsizetype i = 0; i < text.size(); ++i) {
            const double x = left + metrics.horizontalAdvance(text.left(i));
            if (before[i] == text[i]) {
                painter.drawText(QPointF(x, baseline), QString(text[i]));
                continue;
            }
            painter.setOpacity(1 - in);
            painter.drawText(QPointF(x, baseline + drop * in), QString(before[i]));
            painter.setOpacity(in);
            painter.drawText(QPointF(x, baseline - drop * (1 - in)), QString(text[i]));
            painter.setOpacity(1);
        }
        painter.setClipping(false);
    }

    struct Face {
        std::string time;
        bool urgent = false;
        int met = 0;
        bool operator==(const Face&) const = default;
    };

    const SpinAndFlickController& controller_;
    const SpinAndFlickMotion& motion_;
    Face face_;
};

// The current goal (on the card surface): the target symbol (a seal once all are met), the instruction and, just after
// a hit, a green check mark. A new goal's line pushes the old one out upwards; the check mark pops in and fades.
class GoalLineView final : public QWidget {
public:
    GoalLineView(const SpinAndFlickController& controller, const SpinAndFlickMotion& motion, QWidget* parent)
        : QWidget(parent), controller_(controller), motion_(motion) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void refresh() {
        const QString name = QString::fromStdString(controller_.goalText()) +
                             (controller_.showsHit() ? QStringLiteral(", Done") : QString());
        if (name == accessibleName()) return;
        setAccessibleName(name);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(rect());
        const bool dark = OrvaneAccent::isDark(palette());
        const double in = motion_.goalIn();
        // The line travels its own height.
        const double travel = height() * 0.8;
        if (const auto& leaving = motion_.leavingGoal()) {
            painter.setOpacity(std::clamp(1 - in, 0.0, 1.0));
            paintLine(painter, QString::fromStdString(*leaving), motion_.leavingWon(), -travel * in, dark, false);
        }
        painter.setOpacity(std::clamp(in, 0.0, 1.0));
        paintLine(painter, QString::fromStdString(controller_.goalText()), controller_.game().isWon(),
                  travel * (1 - in), dark, true);
    }

private:
    void paintLine(QPainter& painter, const QString& goal, bool won, double shift, bool dark, bool current) {
        const double middle = (height() - 1) / 2.0 + shift;
        painter.setFont(KitSymbol::font(16));
        painter.setPen(won ? KitColors::green(dark) : OrvaneAccent::color(dark));
        painter.drawText(QRectF(14, middle - 10, 18, 20), Qt::AlignCenter,
                         KitSymbol::text(won ? "checkmark.seal.fill" : "scope"));
        const Fitted& text = fitted(goal);
        painter.setFont(text.font);
        painter.setPen(primaryInk(*this));
        painter.drawText(QRectF(textX, shift, width() - textX - 14, height() - 1), Qt::AlignLeft | Qt::AlignVCenter,
                         goal);
        if (!current || motion_.check() <= 0) return;
        const QPointF check(textX + text.advance + 10 + 9, middle);
        const double opacity = painter.opacity();
        painter.setOpacity(opacity * motion_.check());
        painter.save();
        painter.translate(check);
        painter.scale(motion_.checkScale(), motion_.checkScale());
        painter.setFont(KitSymbol::font(16));
        painter.setPen(KitColors::green(dark));
        painter.drawText(QRectF(-9, -10, 18, 20), Qt::AlignCenter, KitSymbol::text("checkmark.circle.fill"));
        painter.restore();
        painter.setOpacity(opacity);
    }

    static constexpr double textX = 14 + 18 + 10;

    // An instruction's face, fitted to the line, and its width in it.
    struct Fitted {
        QFont font;
        double advance = 0;
    };

    // Measured once per instruction and width: the line is drawn on every frame of its motion.
    const Fitted& fitted(const QString& goal) {
        if (fittedWidth_ != width()) {
            fitted_.clear();
            fittedWidth_ = width();
        }
        const auto found = fitted_.find(goal);
        if (found != fitted_.end()) return found->second;
        // The longest instruction fits at a little under the line's size where the desktop's face runs wide.
        QFont text = sizedFont(*this, 13.5, QFont::DemiBold);
        const double room = width() - textX - 14 - 28;
        while (text.pixelSize() > 11 && QFontMetricsF(text).horizontalAdvance(goal) > room)
            text.setPixelSize(text.pixelSize() - 1);
        return fitted_.emplace(goal, Fitted{text, QFontMetricsF(text).horizontalAdvance(goal)}).first->second;
    }

    const SpinAndFlickController& controller_;
    const SpinAndFlickMotion& motion_;
    std::map<QString, Fitted> fitted_;
    int fittedWidth_ = -1;
};

// The card over the stage: before a run, the invitation and Start Game; after one, the mascot, the result and
// Play Again beside Continue. Always drawn in the dark scheme, on a thin frosted dark glass.
class GameCard final : public QWidget {
public:
    GameCard(SpinAndFlickController& controller, QWidget* parent) : QWidget(parent), controller_(controller) {
        QPalette dark = palette();
        for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) dark.setColor(role, QColor(0x1E, 0x1E, 0x22));
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) dark.setColor(role, QColor(0xF5, 0xF5, 0xF7));
        setPalette(dark);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(22, 18, 22, 18);
        column->setSpacing(10);

        invitation_ = new PlainLabel(QStringLiteral("Three quick goals in 45 seconds"), this);
        TextStyle{14, QFont::DemiBold}.apply(*invitation_);
        invitation_->setAlignment(Qt::AlignCenter);
        column->addWidget(invitation_, 0, Qt::AlignHCenter);
        startGame_ = new PillButton("Start Game", {"play.fill", true, std::nullopt, true}, [this] { controller_.start(); }, this);
        startGame_->setAccessibleName(QStringLiteral("Start Game"));
        column->addWidget(startGame_, 0, Qt::AlignHCenter);

        mascot_ = new Wubbet(56, false, this);
        column->addWidget(mascot_, 0, Qt::AlignHCenter);
        result_ = new PlainLabel(this);
        TextStyle{18, QFont::Bold}.apply(*result_);
        result_->setAlignment(Qt::AlignCenter);
        column->addWidget(result_, 0, Qt::AlignHCenter);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        playAgain_ = new PillButton("Play Again", {"arrow.counterclockwise", false, std::nullopt, false},
                                    [this] { controller_.start(); }, this);
        playAgain_->setAccessibleName(QStringLiteral("Play Again"));
        continue_ = new PillButton("Continue", {std::nullopt, true, std::nullopt, false}, [this] { controller_.done(); }, this);
        continue_->setAccessibleName(QStringLiteral("Continue"));
        buttons->addWidget(playAgain_);
        buttons->addWidget(continue_);
        column->addLayout(buttons);
    }

    void refresh() {
        const bool played = controller_.game().startedAt().has_value();
        invitation_->setVisible(!played);
        startGame_->setVisible(!played);
        mascot_->setVisible(played);
        result_->setVisible(played);
        playAgain_->setVisible(played);
        continue_->setVisible(played);
        result_->setText(QString::fromStdString(controller_.resultLine()));
        adjustSize();
    }

    // Where the shadow and the glass go: the card's own rectangle.
    static constexpr double radius = 14;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(shape, QColor::fromRgbF(0.11f, 0.11f, 0.13f, 0.78f));
        QPainterPath inner;
        inner.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
        painter.strokePath(inner, QPen(QColor::fromRgbF(1, 1, 1, 0.22f), 0.5));
    }

private:
    SpinAndFlickController& controller_;
    QLabel* invitation_;
    PillButton* startGame_;
    Wubbet* mascot_;
    QLabel* result_;
    PillButton* playAgain_;
    PillButton* continue_;
};

// Over the stage while no run is on: the stage dimmed, the card in its middle casting a deep soft shadow. The card
// grows in and fades as it comes and goes (only fades under Reduce Motion); while it leaves, the stage below already
// takes the pointer.
class GameOverlay final : public QWidget {
public:
    GameOverlay(SpinAndFlickController& controller, const SpinAndFlickMotion& motion, QWidget* parent)
        : QWidget(parent), controller_(controller), motion_(motion), card_(new GameCard(controller, this)) {}

    GameCard& card() { return *card_; }

    // The card's content and place; only while it is wanted, so a leaving card keeps what it showed.
    void refresh() {
        dim_ = controller_.overlayDim();
        card_->refresh();
        card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
        update();
    }

    void follow(bool wanted) {
        const double shown = motion_.card();
        setVisible(shown > 0 || wanted);
        for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(card_)})
            widget->setAttribute(Qt::WA_TransparentForMouseEvents, !wanted);
        const bool moving = wanted ? shown < 1 || motion_.cardScale() != 1 : shown > 0;
        if (moving && !look_) {
            look_ = new WelcomeLookEffect([this] {
                return WelcomePageTransition::Look{motion_.card(), motion_.cardScale(), 0};
            });
            card_->setGraphicsEffect(look_);
        } else if (!moving && look_) {
            card_->setGraphicsEffect(nullptr);
            look_ = nullptr;
        }
        if (look_) look_->changed();
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { refresh(); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), kStageRadius, kStageRadius);
        painter.setClipPath(clip);
        const double shown = motion_.card();
        painter.fillPath(clip, QColor::fromRgbF(0, 0, 0, static_cast<float>(dim_ * shown)));
        if (shadowFor_ != card_->size()) {
            shadowFor_ = card_->size();
            QImage shape(card_->size() + QSize(64, 64), QImage::Format_ARGB32_Premultiplied);
            shape.fill(Qt::transparent);
            QPainter draw(&shape);
            draw.setRenderHint(QPainter::Antialiasing);
            QPainterPath card;
            card.addRoundedRect(QRectF(32, 32, card_->width(), card_->height()), GameCard::radius, GameCard::radius);
            draw.fillPath(card, QColor::fromRgbF(0, 0, 0, 0.32f));
            draw.end();
            shadow_ = ImageBlur::blurred(shape, 16);
        }
        // The shadow follows the card's scale and fade.
        const QPointF centre = QRectF(card_->geometry()).center();
        painter.setOpacity(shown);
        painter.translate(centre);
        painter.scale(motion_.cardScale(), motion_.cardScale());
        painter.translate(-centre);
        painter.drawImage(card_->pos() - QPoint(32, 32) + QPoint(0, 6), shadow_);
    }

private:
    SpinAndFlickController& controller_;
    const SpinAndFlickMotion& motion_;
    GameCard* card_;
    WelcomeLookEffect* look_ = nullptr;
    double dim_ = 0;
    // The shadow is blurred once per card size.
    QImage shadow_;
    QSize shadowFor_;
};

// One palette's swatch: a filled circle with a fine edge, ringed in its own colour while chosen.
class PaletteSwatch final : public PressDownButton {
public:
    PaletteSwatch(RingPalette palette, std::function<void()> choose, QWidget* parent)
        : PressDownButton(parent), palette_(palette) {
        setCheckable(true);
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        const QString name = QString::fromUtf8(title(palette).data(), static_cast<int>(title(palette).size()));
        setText(name);
        setAccessibleName(name);
        QObject::connect(this, &QAbstractButton::clicked, this, [choose = std::move(choose)] { choose(); });
    }

    RingPalette ringPalette() const { return palette_; }
    // How far the selection ring has come in (0 to 1).
    void setRing(double ring) {
        if (ring == ring_) return;
        ring_ = ring;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        applyPress(painter);
        const Rgb c = rgb(palette_);
        const QColor colour = QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue));
        const QRectF swatch(width() / 2.0 - 7.5, height() / 2.0 - 7.5, 15, 15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(swatch);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(primaryInk(*this, 0.14), 0.5));
        painter.drawEllipse(swatch.adjusted(0.25, 0.25, -0.25, -0.25));
        if (ring_ > 0) {
            painter.setPen(QPen(KitColors::at(colour, 0.92 * ring_), 2));
            painter.drawEllipse(swatch.adjusted(-3.5 + 1, -3.5 + 1, 3.5 - 1, 3.5 - 1));
        }
        if (hasFocus()) {
            painter.setPen(QPen(OrvaneAccent::color(OrvaneAccent::isDark(palette())), 1.5));
            painter.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
        }
    }

private:
    RingPalette palette_;
    double ring_ = 0;
};

// Holds the stage with room around it for the soft shadow it casts.
class GameStageHolder final : public QWidget {
public:
    explicit GameStageHolder(QWidget* parent) : QWidget(parent) {
        const int margin = RingStageShadow::margin();
        setFixedSize(SpinAndFlickView::stageSide + 2 * margin, SpinAndFlickView::stageSide + 2 * margin);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const int margin = RingStageShadow::margin();
        const QRect stage(margin, margin, SpinAndFlickView::stageSide, SpinAndFlickView::stageSide);
        // The stage hides the shadow wherever it is opaque, all of it but its rounded corners. A frame of the Ring
        // repaints just the stage, so leaving that out spares blending the shadow's whole picture under each one.
        const int corner = static_cast<int>(std::ceil(kStageRadius));
        QRegion seen = event->region();
        seen -= QRegion(stage.adjusted(0, corner, 0, -corner));
        seen -= QRegion(stage.adjusted(corner, 0, -corner, 0));
        if (seen.isEmpty()) return;
        QPainter painter(this);
        painter.setClipRegion(seen);
        shadow_.paint(painter, stage, kStageRadius);
    }

private:
    RingStageShadow shadow_;
};

// A mini switch with its title to the right.
KitSwitch* switchRow(const char* title, QHBoxLayout* row, QWidget* parent) {
    auto* toggle = new KitSwitch(parent);
    toggle->setFixedSize(26, 15);
    toggle->setAccessibleName(QString::fromUtf8(title));
    auto* label = new PlainLabel(QString::fromUtf8(title), parent);
    TextStyle{11.5, QFont::Normal}.apply(*label);
    label->setBuddy(toggle);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(6);
    pair->addWidget(toggle);
    pair->addWidget(label);
    row->addLayout(pair);
    return toggle;
}

} // namespace

SpinAndFlickView::SpinAndFlickView(SpinAndFlickController::Options options, Seams seams, QWidget* parent)
    : QWidget(parent), controller_(options), seams_(std::move(seams)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 6, 20, 6);
    column->setSpacing(10);
    column->setAlignment(Qt::AlignHCenter);

    auto* header = new QWidget(this);
    header->setFixedWidth(kHeaderWidth);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new PaneHeading("Spin & Flick", std::nullopt, {22, QFont::Bold, 0, -0.3, true}, header));
    auto* badge = new SimulatedBadge(header);
    TextStyle{10.5, QFont::DemiBold, true}.apply(*badge);
    badge->setContentsMargins(7, 2, 7, 2);
    titleRow->addWidget(badge, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    titles->addLayout(titleRow);
    auto* subtitle = new PlainLabel(QStringLiteral("Point and click to run or pick. Scroll on a Knob, then click to set."), header);
    TextStyle{11.5, QFont::Normal, true}.apply(*subtitle);
    titles->addWidget(subtitle);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    auto* clock = new GameClockView(controller_, motion_, header);
    clockView_ = clock;
    headerRow->addWidget(clock, 0, Qt::AlignVCenter);
    column->addWidget(header, 0, Qt::AlignHCenter);

    auto* goalCard = new CardSurface(10, this);
    goalCard->setFixedSize(kHeaderWidth, 38);
    auto* goalLayout = new QHBoxLayout(goalCard);
    goalLayout->setContentsMargins(0, 0, 0, 2);
    goalLine_ = new GoalLineView(controller_, motion_, goalCard);
    goalLayout->addWidget(goalLine_);
    column->addWidget(goalCard, 0, Qt::AlignHCenter);

    const int margin = RingStageShadow::margin();
    stageHolder_ = new GameStageHolder(this);
    column->addWidget(stageHolder_, 0, Qt::AlignHCenter);
    buildStage();
    overlay_ = new GameOverlay(controller_, motion_, stageHolder_);
    overlay_->setGeometry(margin, margin, stageSide, stageSide);

    auto* controls = new QWidget(this);
    controls->setFixedWidth(kControlsWidth);
    auto* controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->setSpacing(14);
    sound_ = switchRow("Sound", controlRow, controls);
    calm_ = switchRow("Calm motion", controlRow, controls);
    QObject::connect(sound_, &QAbstractButton::toggled, this, [this](bool on) { controller_.setSoundOn(on); });
    QObject::connect(calm_, &QAbstractButton::toggled, this, [this](bool on) { controller_.setCalm(on); });
    controlRow->addStretch(1);
    auto* swatchRow = new QHBoxLayout;
    // Each swatch's button leaves 4.5 points of room around its circle for the selection ring: the circles stand 8
    // points apart.
    swatchRow->setSpacing(8 - 9);
    for (const RingPalette palette : EnumCases<RingPalette>::values) {
        auto* swatch = new PaletteSwatch(palette, [this, palette] { controller_.choosePalette(palette); }, controls);
        swatches_.push_back(swatch);
        swatchRow->addWidget(swatch);
    }
    controlRow->addLayout(swatchRow);
    column->addWidget(controls, 0, Qt::AlignHCenter);

    motionFrames_ = motions_.add([this](double now) {
        const bool moving = motion_.advance(now);
        showMotion();
        return moving;
    });
    controller_.onChange = [this] { refresh(); };
    controller_.onPresentationReplaced = [this] {
        delete stage_;
        buildStage();
        overlay_->raise();
        attachFrameClock();
    };
    refresh();
}

SpinAndFlickView::~SpinAndFlickView() {
    spinLoan_.disconnect();
    motions_.detach();
    controller_.onChange = nullptr;
    controller_.onPresentationReplaced = nullptr;
    controller_.presentation().motion().detach();
    // The stage draws the controller's presentation: it goes first.
    delete stage_;
}

QWidget& SpinAndFlickView::card() { return static_cast<GameOverlay*>(overlay_)->card(); }

void SpinAndFlickView::buildStage() {
    const int margin = RingStageShadow::margin();
    stage_ = new RingStage(controller_.presentation(), controller_.stageAppearance(), {false}, false, stageHolder_);
    // The Ring fills the stage, its canvas's empty margin cut off by the stage's edge.
    stage_->setStageSize(QSize(stageSide, stageSide));
    stage_->setScale(stageSide / kRingSpan);
    stage_->setCornerRadius(kStageRadius);
    stage_->move(margin, margin);
    stage_->setAccessibleName(QStringLiteral("Practice Ring"));
    stage_->show();
}

QWidget* SpinAndFlickView::welcomePage(const WelcomeView::GamePage& page) {
    const WelcomePageContext& context = page.context;
    SpinAndFlickController::Options options;
    options.scheduler = context.scheduler;
    options.clock = context.detent.clock;
    options.haptics = context.detent.haptics;
    options.audio = context.audio;
    options.palette = page.palette;
    options.calm = context.isMotionReduced();
    options.onComplete = page.onComplete;
    options.onDone = page.onDone;
    Seams seams;
    seams.frameClock = context.frameClock;
    seams.borrowSpins = [&state = context.state](AppState::SpinBorrower borrower) {
        return state.lendSpins(std::move(borrower));
    };
    seams.reduceMotion = context.reduceMotion;
    return new SpinAndFlickView(std::move(options), std::move(seams));
}

void SpinAndFlickView::attachFrameClock() {
    if (!seams_.frameClock) return;
    if (!frameClock_) frameClock_ = seams_.frameClock(*this);
    if (!motionClock_) motionClock_ = seams_.frameClock(*this);
    if (frameClock_) controller_.presentation().motion().attach(frameClock_);
    if (motionClock_ && !motions_.isAttached()) motions_.attach(motionClock_);
}

void SpinAndFlickView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The Ring moves with the refreshes of the screen the window is on.
    attachFrameClock();
    // The window coming back from minimized is the page's own visit going on; any other show is a new visit.
    if (event->spontaneous())
        controller_.resumed();
    else
        controller_.appeared();
    followAttention();
}

void SpinAndFlickView::hideEvent(QHideEvent* event) {
    spinLoan_.disconnect();
    // Nothing moves on a page that is not shown: what leaving changes shows at once, and the next visit starts at rest.
    motions_.detach();
    // Minimizing the window only holds the run; leaving the page ends it.
    if (event->spontaneous())
        controller_.paused();
    else
        controller_.disappeared();
    QWidget::hideEvent(event);
}

void SpinAndFlickView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) followAttention();
}

void SpinAndFlickView::followAttention() {
    const bool attentive = isVisible() && isActiveWindow() && seams_.borrowSpins;
    if (attentive == spinLoan_.isConnected()) return;
    if (!attentive) {
        spinLoan_.disconnect();
        return;
    }
    spinLoan_ = seams_.borrowSpins([this](const RotaryEvent& event, bool triggerHeld) { controller_.spin(event, triggerHeld); });
}

void SpinAndFlickView::refresh() {
    const bool running = controller_.running();
    static_cast<GameClockView*>(clockView_)->refresh();
    static_cast<GoalLineView*>(goalLine_)->refresh();
    stage_->setListens(running);
    stage_->setAppearance(controller_.stageAppearance());
    const QSignalBlocker soundQuiet(sound_);
    sound_->setChecked(controller_.soundOn());
    const QSignalBlocker calmQuiet(calm_);
    calm_->setChecked(controller_.calm());
    int chosen = 0;
    for (std::size_t i = 0; i < swatches_.size(); ++i) {
        auto* button = static_cast<PaletteSwatch*>(swatches_[i]);
        button->setChecked(button->ringPalette() == controller_.palette());
        if (button->isChecked()) chosen = static_cast<int>(i);
    }

    const SpinAndFlickGame& game = controller_.game();
    SpinAndFlickMotion::Shown shown;
    shown.goals = static_cast<int>(game.goals().size());
    shown.completed = game.completed();
    shown.goal = controller_.goalText();
    shown.won = game.isWon();
    shown.hit = controller_.showsHit();
    shown.card = !running;
    shown.clock = controller_.clockText();
    shown.palette = chosen;
    shown.palettes = static_cast<int>(swatches_.size());
    // Without frames (a page drawn off screen, or hidden) every change shows at once.
    motion_.show(shown, seams_.reduceMotion && seams_.reduceMotion());
    if (!motions_.isAttached())
        motion_.settle();
    else if (!motion_.isResting())
        motions_.wake();
    showMotion();
    // Once the overlay is shown: a hidden card would be laid out at a stale size.
    if (!running) static_cast<GameOverlay*>(overlay_)->refresh();
}

void SpinAndFlickView::showMotion() {
    clockView_->update();
    goalLine_->update();
    static_cast<GameOverlay*>(overlay_)->follow(!controller_.running());
    for (std::size_t i = 0; i < swatches_.size(); ++i)
        static_cast<PaletteSwatch*>(swatches_[i])->setRing(motion_.swatchRing(static_cast<int>(i)));
}

} // namespace orvane
