/*
 * Builds the practice surface and ties its widgets to practice_, which holds the session logic.
 * Buttons call practice_, the presentation's visibility and display state change as a result, and
 * the observers bring that back to refresh, which updates the buttons and the outcome line.
 * Showing, hiding and window activation are passed on as well, so the Ring opens and closes with
 * the surface. Two small widgets help: one centres and scales the stage, the other shortens the
 * outcome text to the space it has.
 */
#include "UI/Ring/Practice/RingPracticeView.hpp"

#include "Core/Models/TriggerModifier.hpp"
#include "UI/Brand/NeutralButtonStyle.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Ring/Practice/PracticeBanner.hpp"
#include "UI/Ring/Practice/RingStage.hpp"
#include "UI/Ring/Practice/RingStageShadow.hpp"
#include "UI/Settings/Kit/DetentPicker.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Text/PlainText.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace orvane {

namespace {

// The area that holds the stage: as wide as the window allows, 250 to 680 points tall; the stage sits in its
// middle at the largest scale that fits and casts a soft shadow.
class StageArea final : public QWidget {
public:
    // The stage arrives without a layout of its own; making it a child here hands it to this
    // widget, which places it by hand in resizeEvent.
    StageArea(RingStage* stage, QWidget* parent) : QWidget(parent), stage_(stage) {
        stage_->setParent(this);
        setMinimumHeight(250);
        setMaximumHeight(static_cast<int>(RingPracticeModel::stageSide));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The scale must be set before the move, because it changes the stage's size and the
        // centring reads that size. At the minimum height of 250 with a 680 point stage, 250 / 680
        // is raised to 0.4, the side becomes 272 and the top lands at -11, so the stage overhangs
        // evenly.
        stage_->setScale(RingPracticeModel::stageFit({static_cast<double>(width()), static_cast<double>(height())}));
        stage_->move((width() - stage_->width()) / 2, (height() - stage_->height()) / 2);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The shadow lies outside the stage's rectangle, where the stage cannot paint, so its
        // parent draws it underneath.
        shadow_.paint(painter, stage_->geometry(), RingStage::defaultCornerRadius);
    }

private:
    RingStage* stage_;
    RingStageShadow shadow_;
};

// One line of text that ends in "…" when it does not fit.
class ElidedLine final : public PlainLabel {
public:
    using PlainLabel::PlainLabel;

protected:
    // The text is shortened at each paint for the current width, and text() keeps the full line.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

} // namespace

RingPracticeView::RingPracticeView(RingPresentation& model, Ring ring, RingAppearance appearance, Options options,
                                   QWidget* parent)
    : QWidget(parent), practice_(model, std::move(ring), appearance, options.scheduler, options.isDemo) {
    setMinimumSize(520, 560);
    // The surface is tinted with the accent; its ordinary buttons stay neutral.
    QPalette tinted = palette();
    // Child widgets inherit this palette, so the colour is set before they are made.
    tinted.setColor(QPalette::Highlight, OrvaneAccent::color(palette()));
    setPalette(tinted);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    column->addWidget(new PracticeBanner(options.onExit, this));

    auto* titleRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new PlainLabel(QString::fromStdString(practice_.title()), this);
    TextStyle{16, QFont::Bold}.apply(*title);
    auto* subtitle = new PlainLabel(QStringLiteral("Simulated targets · no permissions needed"), this);
    TextStyle{11.5, QFont::Normal, true}.apply(*subtitle);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    titleRow->addLayout(titles);
    titleRow->addStretch(1);
    // stage_ is still null here. The callback captures this and reads stage_ when it runs, so it
    // must not run before the stage is made below. Index 1 is the warm backdrop and index 0 the
    // teal one.
    picker_ = new DetentPicker({"Teal", "Warm"}, 0, [this](int index) { stage_->setBackdrop({index == 1}); },
                               {model.collaborators().haptics, options.clock}, this);
    titleRow->addWidget(picker_, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    stage_ = new RingStage(model, appearance, {false}, true);
    // The stretch of 1 gives the stage the spare height, up to the area's own maximum.
    column->addWidget(new StageArea(stage_, this), 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    letGo_ = new PillButton("Let go", {}, [this] { practice_.letGo(); }, this);
    letGo_->setToolTip(
        plainToolTip(QStringLiteral("What releasing %1 does: sets a turned Knob, or runs the Action you point at")
                         .arg(QString::fromUtf8(keyName(TriggerModifier::fn).data()))));
    cancel_ = new PillButton("Cancel", {}, [this] { practice_.cancel(); }, this);
    auto* reset = new PillButton("Reset", {"arrow.counterclockwise", false, std::nullopt, false}, [this] { practice_.reset(); }, this);
    buttons->addWidget(letGo_);
    buttons->addWidget(cancel_);
    buttons->addWidget(reset);
    buttons->addSpacing(8);
    outcome_ = new ElidedLine(this);
    outcome_->setMinimumWidth(40);
    // Ignoring the width hint keeps a long outcome from widening the window; the label takes the
    // space left in the row and elides the rest.
    outcome_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    TextStyle{12, QFont::Medium, true}.apply(*outcome_);
    buttons->addWidget(outcome_, 1);
    column->addLayout(buttons);

    auto* hint = new PlainLabel(QStringLiteral("Point at a slice and click. Knobs and Groups fan out choices; scroll while "
                                               "pointing at a Knob for an exact value, then click Let go."),
                                this);
    TextStyle{11, QFont::Normal, true}.apply(*hint);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);

    NeutralButtonStyle::apply(this);

    // The lambda is generic because the two signals carry different value types, neither of which
    // is used: refresh reads the current state itself.
    const auto changed = [this](const auto&) { refresh(); };
    observers_.push_back(model.isVisible().observe(changed));
    observers_.push_back(model.displayState().observe(changed));
    // Sets the buttons and the outcome line for the state before the first change.
    refresh();
}

void RingPracticeView::setWarmBackdrop(bool warm) { picker_->select(warm ? 1 : 0); }

QString RingPracticeView::outcomeLine() const { return QString::fromStdString(practice_.outcomeText()); }

void RingPracticeView::refresh() {
    letGo_->setEnabled(practice_.canLetGo());
    letGo_->setProminent(practice_.letGoIsProminent());
    cancel_->setEnabled(practice_.canCancel());
    const QString line = outcomeLine();
    // The tooltip carries the whole line, since the label may show it cut short.
    outcome_->setToolTip(plainToolTip(line));
    outcome_->setText(line);
}

// Every show begins a new Ring through reset, and the matching hide cancels it, so no session
// carries over from one to the next.
void RingPracticeView::showEvent(QShowEvent*) { practice_.shown(); }

void RingPracticeView::hideEvent(QHideEvent*) { practice_.disappeared(); }

void RingPracticeView::changeEvent(QEvent* event) {
    // Qt sends this event when the window gains or loses activation, so isActiveWindow tells which
    // of the two happened. The state active is not sent from here; it is the model's starting
    // value.
    if (event->type() == QEvent::ActivationChange) {
        practice_.windowStateChanged(isActiveWindow() ? RingPracticeModel::WindowState::key
                                                      : RingPracticeModel::WindowState::inactive);
    }
    QWidget::changeEvent(event);
}

} // namespace orvane
