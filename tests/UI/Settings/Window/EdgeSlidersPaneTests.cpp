/*
 * Checks that the Edge Sliders pane and the application state stay in step in both directions.
 * Some tests work the pane's switch and menus, then look at the stored settings, the running
 * controller, the haptic taps and the saved file. Others change the state or feed it slide events,
 * then look at the pane's badges, drawing and last-slide row. Each test has its own bed, so all of
 * them start with the feature off.
 */
#include "Core/App/AppStateBed.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Settings/EdgeSliders/EdgeSlidersPane.hpp"
#include "UI/Settings/Kit/EdgeBadge.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Kit/SettingsToggle.hpp"
#include "UI/Settings/Kit/TrackpadGuardDiagram.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {
namespace {

// The Edge Sliders pane over the application state on the simulated desktop.
struct EdgeSlidersBed {
    // The pane becomes the window's child when it joins the layout, so the window deletes it. The
    // last argument to the pane answers its reduce-motion question with a fixed no.
    EdgeSlidersBed() {
        QApplication::setPalette(WindowAppearance::palette(false));
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        pane = new EdgeSlidersPane(*bed.state, {haptics, bed.sim.clock}, [] { return false; });
        column->addWidget(pane);
        window.resize(820, 700);
        window.show();
        QCoreApplication::processEvents();
    }

    // Sets the index first and then emits activated by hand, because a combo box sends that signal
    // only for a user's own choice.
    void choose(EdgeSide side, int index) {
        SettingsMenu& menu = pane->menu(side);
        menu.setCurrentIndex(index);
        Q_EMIT menu.activated(index);
    }
    const EdgeSliderSettings& stored() const { return bed.state->edgeSliders(); }
    // Asks whether the widget would show if the pane did, so the answer reflects the pane's own
    // hiding and not the state of the window.
    bool shown(QWidget& widget) const { return widget.isVisibleTo(pane); }

    // Must stay the first member: the application object has to exist before window is built.
    bool hasApp = (ensureWidgetApp(), true);
    // Outlives the window and its pane, since members are destroyed in reverse order.
    test::AppStateBed bed;
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(bed.sim.haptics);
    QWidget window;
    EdgeSlidersPane* pane = nullptr;
};

TEST(EdgeSlidersPane, TheSwitchAndTheMenusWriteTheSettingsAtOnceAndTheRunningControllerFollows) {
    EdgeSlidersBed b;
    ASSERT_FALSE(b.stored().enabled);
    EXPECT_FALSE(b.pane->menu(EdgeSide::left).isEnabled());
    EXPECT_FALSE(b.pane->menu(EdgeSide::right).isEnabled());
    EXPECT_EQ(b.pane->menu(EdgeSide::right).currentText(), "Volume"); // a disabled menu still shows its choice

    // Counted before the click so that the single detent of the switch can be told from the menus,
    // which must add none.
    const auto taps = b.bed.sim.haptics->taps().size();
    b.pane->mainSwitch().toggle()->click();
    EXPECT_TRUE(b.stored().enabled);
    EXPECT_EQ(b.bed.sim.haptics->taps().size(), taps + 1);
    EXPECT_TRUE(b.pane->menu(EdgeSide::left).isEnabled());

    struct Case {
        EdgeSide side;
        int index;
        EdgeSliderSettings expected;
    };
    // The cases build on one another in a single bed, so their order matters. Left becomes volume
    // first, and both later rows expect it to be kept while right goes to off and then to
    // backlight.
    const Case cases[] = {
        {EdgeSide::left, 1, {true, EdgeAssignment::volume, EdgeAssignment::volume}},
        {EdgeSide::right, 5, {true, EdgeAssignment::volume, EdgeAssignment::off}},
        {EdgeSide::right, 4, {true, EdgeAssignment::volume, EdgeAssignment::backlight}},
    };
    for (const Case& c : cases) {
        b.choose(c.side, c.index);
        EXPECT_EQ(b.stored(), c.expected) << c.index;
    }
    EXPECT_EQ(b.bed.sim.haptics->taps().size(), taps + 1); // the menus play no detent
    // The running controller takes the next slide with the new assignments.
    ASSERT_NE(b.bed.state->edgeController(), nullptr);
    EXPECT_EQ(b.bed.state->edgeController()->settings, b.stored());
    b.bed.sim.scheduler->advance(1);
    b.bed.state->store().flush();
    const auto file = b.bed.sim.fileSystem->contents(b.bed.state->store().directory() / "settings.json");
    ASSERT_TRUE(file);
    // Backlight is the choice of the last case, so finding it shows that the file holds the final
    // state. The quotes in the search restrict it to a complete JSON string.
    EXPECT_NE(file->find("\"backlight\""), std::string::npos);
}

TEST(EdgeSlidersPane, TheLastSlideRowShowsTheRunningControllersLatestSlideWhileOn) {
    EdgeSlidersBed b;
    // Switching the feature on isn't enough to show the row; it stays hidden until there is a
    // slide to summarise.
    b.bed.state->setEdgeSliders({true, EdgeAssignment::dimmer, EdgeAssignment::volume});
    EXPECT_FALSE(b.shown(b.pane->lastSlideRow()));
    EXPECT_FALSE(b.bed.state->lastEdgeSlideSummary().get());

    // Began opens the slide on the left edge, and Moved then carries it on. With left assigned to
    // the dimmer, a move of 2 is summarised as Room Dimmer 10%.
    b.bed.state->coordinator().onEdgeEvent(EdgeSliderRecognizer::Began{EdgeSide::left});
    b.bed.state->coordinator().onEdgeEvent(EdgeSliderRecognizer::Moved{EdgeSide::left, 2});
    EXPECT_TRUE(b.shown(b.pane->lastSlideRow()));
    const auto labels = b.pane->lastSlideRow().findChildren<QLabel*>();
    // Accepts the summary in whichever of the row's labels holds it, so the row's inner
    // arrangement can change freely.
    const bool summarised = std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text() == QString::fromUtf8("Left edge \u00b7 Room Dimmer 10%");
    });
    EXPECT_TRUE(summarised);

    b.pane->mainSwitch().toggle()->click();
    EXPECT_FALSE(b.stored().enabled);
    // The row goes away with the feature, even though a slide has already taken place.
    EXPECT_FALSE(b.shown(b.pane->lastSlideRow()));
}

TEST(EdgeSlidersPane, BadgesAndTheDrawingFollowTheSettings) {
    EdgeSlidersBed b;
    using Badge = EdgeSlidersPaneModel::Badge;
    // With the feature off both badges read Off, even on the right, where the assignment in a new
    // bed is Volume. A badge names its assignment only while the feature is on.
    EXPECT_EQ(b.pane->badge(EdgeSide::left).badge(), (Badge{"Off", false}));
    EXPECT_EQ(b.pane->badge(EdgeSide::right).badge(), (Badge{"Off", false}));
    EXPECT_FALSE(b.pane->diagram().edges());
    EXPECT_EQ(b.pane->diagram().accessibleDescription(), "");

    b.bed.state->setEdgeSliders({true, EdgeAssignment::volume, EdgeAssignment::off});
    EXPECT_EQ(b.pane->badge(EdgeSide::left).badge(), (Badge{"Volume", true}));
    // The feature is on here, but this side is assigned to off, so its badge stays as it was.
    EXPECT_EQ(b.pane->badge(EdgeSide::right).badge(), (Badge{"Off", false}));
    EXPECT_TRUE(b.pane->diagram().edges());
    EXPECT_EQ(b.pane->diagram().accessibleDescription(), "Edge Slider rims on");
    EXPECT_EQ(b.pane->diagram().accessibleName(), "Trackpad diagram");
}

} // namespace
} // namespace orvane
