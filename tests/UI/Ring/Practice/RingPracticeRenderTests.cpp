#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/Linux/Artwork/QtAppIconLoader.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Platform/Sim/SimAccessibilitySettings.hpp"
#include "Support/SchemePalette.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Ring/AppIconCache.hpp"
#include "UI/Ring/Practice/RingPracticeView.hpp"
#include "UI/Ring/Practice/RingPracticeWindow.hpp"
#include "UI/Ring/Practice/RingStage.hpp"
#include "Support/Patience.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPalette>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace orvane {
namespace {

using Event = RingSession::Event;

// The practice window under Qt's offscreen platform, in both backdrops and both schemes, at rest, with a focused
// slice and while a Knob turns. The pictures are saved when ORVANE_RENDER_DIR is set, to be looked at; the probes
// check where a fault would show.
class RingPracticeRender : public ::testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    RingPracticeRender() {
        ensureWidgetApp();
        window = new RingPracticeWindow(std::nullopt, {}, {scheduler, clock, nullptr, nullptr, false, nullptr});
        window->setPalette(schemePalette(dark()));
        window->view().setWarmBackdrop(warm());
        window->show();
    }
    ~RingPracticeRender() override { delete window; }

    bool warm() const { return std::get<0>(GetParam()); }
    bool dark() const { return std::get<1>(GetParam()); }
    RingPresentation& model() { return window->presentation(); }
    void send(const Event& event) { model().send(event, model().session().generation()); }

    QImage render(const std::string& state) {
        model().motion().snap();
        model().motion().wake();
        const QImage image = window->grab().toImage();
        if (const char* folder = std::getenv("ORVANE_RENDER_DIR")) {
            const std::string name = std::string("practice-") + (warm() ? "warm" : "teal") + "-" +
                                     (dark() ? "dark" : "light") + "-" + state + ".png";
            image.save(QString::fromStdString(std::string(folder) + "/" + name));
        }
        return image;
    }
    QRect stageRect() {
        RingStage& stage = window->view().stage();
        return {stage.mapTo(window, QPoint(0, 0)), stage.size()};
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(5);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(*clock);
    RingPracticeWindow* window = nullptr;
};

TEST_P(RingPracticeRender, TheRingSitsInTheMiddleOfItsBackdropAtRestFocusedAndTurning) {
    const QImage rest = render("rest");
    const QRect stage = stageRect();
    ASSERT_EQ(stage.width(), 680) << "a 740 × 900 window gives the stage its full size";
    const QColor corner = rest.pixelColor(stage.topLeft() + QPoint(20, 20));
    if (warm())
        EXPECT_GT(corner.red(), corner.green());
    else
        EXPECT_GT(corner.green(), corner.red());
    EXPECT_LT(rest.pixelColor(stage.center()).lightnessF(), 0.3) << "the hub's dark glass";
    EXPECT_EQ(window->view().outcomeLine().toStdString(), "Practice only · nothing changes on your computer");

    send(Event::move(-100, 0)); // slot 6: Dark Mode
    const QImage focused = render("focused");
    EXPECT_NE(focused.pixelColor(stage.center() + QPoint(-106, 0)), rest.pixelColor(stage.center() + QPoint(-106, 0)));

    send(Event::move(100, 0)); // the Room Dimmer
    send(Event::click());
    send(Event::wheel(45));
    const QImage turning = render("turning");
    EXPECT_TRUE(model().session().state().is<RingSession::State::Adjusting>());
    EXPECT_NE(turning, focused);
}

// The pixels of `image` inside `area` that are plain red (the test's app icon).
int redPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 220 && c.green() < 40 && c.blue() < 40) ++count;
        }
    }
    return count;
}

// An App Ring's hub shows the app's icon as its desktop entry names it: by an image's path, or by a name the icon
// theme knows. The icon is read on the loader's queue after the frame that first asks for it, never during it, and
// drawn once it has arrived.
TEST(RingPracticeDesktop, TheHubDrawsTheAppsIconFromItsPathOrTheIconTheme) {
    ensureWidgetApp();
    orvane::testing::TempFolder folder;
    QImage red(48, 48, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    const QString themes = QString::fromStdString((folder.path() / "icons").string());
    ASSERT_TRUE(QDir().mkpath(themes + "/hicolor/48x48/apps"));
    {
        QFile index(themes + "/hicolor/index.theme");
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    }
    ASSERT_TRUE(red.save(themes + "/hicolor/48x48/apps/org.example.Red.png"));
    const QString path = QString::fromStdString((folder.path() / "red.png").string());
    ASSERT_TRUE(red.save(path));

    auto clock = std::make_shared<ManualClock>(5);
    auto scheduler = std::make_shared<ManualScheduler>(*clock);
    const auto icons = std::make_shared<linux_platform::QtAppIconLoader>(
        scheduler, std::make_shared<linux_platform::LinuxFileSystem>(),
        linux_platform::IconThemeLookup::Places{"hicolor", {folder.path() / "icons"}, {}});
    AppIconCache::shared().setLoader(icons);
    RingPracticeWindow window(std::nullopt, {}, {scheduler, clock, nullptr, nullptr, false, nullptr});
    window.show();
    RingPresentation& model = window.presentation();
    RingStage& stage = window.view().stage();
    const QRect hub(stage.mapTo(&window, stage.rect().center()) - QPoint(60, 60), QSize(120, 120));
    for (const std::string& icon : {path.toStdString(), std::string("org.example.Red")}) {
        SCOPED_TRACE(icon);
        model.setHub(RingHub{nullptr, false, "Editor", std::string("Red"), icon});
        model.motion().snap();
        model.motion().wake();
        EXPECT_EQ(redPixels(window.grab().toImage(), hub), 0) << "the first frame does not wait for the icon";
        int drawn = 0;
        testing::waitUntil([&] { return drawn > 200; }, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            scheduler->runDue();
            QCoreApplication::processEvents();
            drawn = redPixels(window.grab().toImage(), hub);
        });
        EXPECT_GT(drawn, 200) << "the icon above the app's name";
    }
    AppIconCache::shared().setLoader({});
}

// The practice Ring follows the desktop's Reduce Motion and Reduce Transparency as they change.
TEST(RingPracticeDesktop, FollowsReduceMotionAndReduceTransparency) {
    ensureWidgetApp();
    auto clock = std::make_shared<ManualClock>(5);
    auto scheduler = std::make_shared<ManualScheduler>(*clock);
    auto accessibility = std::make_shared<sim::SimAccessibilitySettings>();
    accessibility->set({true, false});
    RingPracticeWindow window(std::nullopt, {}, {scheduler, clock, nullptr, nullptr, false, accessibility});
    window.show();
    RingPresentation& model = window.presentation();
    model.motion().snap();
    model.motion().wake();
    EXPECT_TRUE(model.motion().reduceMotion());
    const QImage glass = window.grab().toImage();

    accessibility->set({false, true});
    EXPECT_FALSE(model.motion().reduceMotion());
    model.motion().snap();
    model.motion().wake();
    EXPECT_NE(window.grab().toImage(), glass) << "the glass is drawn solid";
}

INSTANTIATE_TEST_SUITE_P(BackdropsAndSchemes, RingPracticeRender,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

} // namespace
} // namespace orvane
