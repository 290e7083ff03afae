#include "UI/Edge/EdgeHUDWidget.hpp"
#include "UI/Panels/QtNoticePanel.hpp"
#include "UI/Panels/QtOverlayPanels.hpp"

#include "UI/Panels/QtDesktopTest.hpp"

#include "Base/Support/Clock.hpp"
#include "Core/Edge/EdgeHUD.hpp"
#include "Platform/Linux/X11/X11CompositorWatch.hpp"
#include "Platform/Linux/X11/X11ScreenService.hpp"
#include "Platform/Linux/X11/XShmScreenBackdrop.hpp"
#include "Support/TestCompositor.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace orvane::ui {
namespace {

constexpr QRgb kDesktop = 0xFFF07828; // an orange desktop

// The overlays other than the Ring (the Edge Slider HUD, a notice) on an orange desktop, read back from the screen as
// another client sees it: first with no compositing manager (openbox composites nothing), then with one running.
class PanelShowThroughTest : public orvane::testing::QtDesktopTest {
protected:
    enum class Desktop { plain, composited };

    void SetUp() override {
        QtDesktopTest::SetUp();
        if (IsSkipped()) return;
        connection_ = linux_platform::X11Connection::open(server_->display().c_str());
        ASSERT_TRUE(connection_);
        properties_ = std::make_shared<linux_platform::X11WindowProperties>(connection_);
        compositor_ = std::make_shared<linux_platform::X11CompositorWatch>(connection_, scheduler_);
        // The root window's background, and the picture a compositing manager draws the desktop with.
        Display* dpy = clients_->display();
        const Window root = DefaultRootWindow(dpy);
        XSetWindowBackground(dpy, root, kDesktop & 0xFFFFFF);
        XClearWindow(dpy, root);
        wallpaper_ = XCreatePixmap(dpy, root, 1, 1, unsigned(DefaultDepth(dpy, DefaultScreen(dpy))));
        GC gc = XCreateGC(dpy, wallpaper_, 0, nullptr);
        XSetForeground(dpy, gc, kDesktop & 0xFFFFFF);
        XFillRectangle(dpy, wallpaper_, gc, 0, 0, 1, 1);
        XFreeGC(dpy, gc);
        XChangeProperty(dpy, root, XInternAtom(dpy, "_XROOTPMAP_ID", False), XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&wallpaper_), 1);
        XSync(dpy, False);
    }

    void TearDown() override {
        if (wallpaper_) {
            Display* dpy = clients_->display();
            XDeleteProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_XROOTPMAP_ID", False));
            XFreePixmap(dpy, wallpaper_);
            XSync(dpy, False);
        }
    }

    // Runs `body` on each desktop in turn. The compositing manager's problem skips the test once the plain desktop
    // has been through.
    void onEachDesktop(const std::function<void(Desktop)>& body) {
        {
            SCOPED_TRACE("no compositing manager");
            ASSERT_FALSE(compositor_->isCompositing());
            body(Desktop::plain);
        }
        if (HasFatalFailure()) return;
        orvane::testing::TestCompositor manager(server_->display());
        if (!manager.problem().empty()) GTEST_SKIP() << manager.problem();
        ASSERT_TRUE(pumpUntil([&] { return compositor_->isCompositing(); }));
        SCOPED_TRACE("a compositing manager");
        body(Desktop::composited);
    }

    PanelShowThrough::Desktop desktop() const {
        return {std::make_shared<linux_platform::XShmScreenBackdrop>(server_->display()), compositor_, overlays_};
    }

    bool pumpUntil(const std::function<bool()>& condition) {
        return eventually([&] {
            scheduler_->runDue();
            return condition();
        });
    }

    // The screen over `area` (root coordinates) as another client reads it.
    QImage screen(const QRect& area) {
        Display* dpy = clients_->display();
        XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), area.x(), area.y(), unsigned(area.width()),
                                  unsigned(area.height()), AllPlanes, ZPixmap);
        QImage copy(area.size(), QImage::Format_RGB32);
        for (int y = 0; image && y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) copy.setPixel(x, y, QRgb(XGetPixel(image, x, y)) | 0xFF000000u);
        if (image) XDestroyImage(image);
        return copy;
    }

    QRect geometry(WindowID window) {
        XWindowAttributes a{};
        XGetWindowAttributes(clients_->display(), Window(window), &a);
        return {a.x, a.y, a.width, a.height};
    }

    bool isViewable(WindowID window) {
        XWindowAttributes a{};
        return XGetWindowAttributes(clients_->display(), Window(window), &a) && a.map_state == IsViewable;
    }

    // The screen over `area` once it has stopped changing: the window on it painted, composited where that is done.
    QImage settledScreen(const QRect& area) {
        QImage last = screen(area);
        int same = 0;
        EXPECT_TRUE(pumpUntil([&] {
            QImage now = screen(area);
            same = now == last ? same + 1 : 0;
            last = std::move(now);
            return same >= 5;
        }));
        return last;
    }

    // How many pixels of `image` are nearly black.
    static int darkPixels(const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (std::max({qRed(p), qGreen(p), qBlue(p)}) < 0x30) ++dark;
            }
        return dark;
    }

    // How many pixels of two readings of one place differ by more than a rounding's worth.
    static int differingPixels(const QImage& a, const QImage& b) {
        int differing = 0;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                if (std::abs(qRed(p) - qRed(q)) > 6 || std::abs(qGreen(p) - qGreen(q)) > 6 ||
                    std::abs(qBlue(p) - qBlue(q)) > 6)
                    ++differing;
            }
        return differing;
    }

    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>(*clock_);
    std::shared_ptr<linux_platform::X11Connection> connection_;
    std::shared_ptr<linux_platform::X11WindowProperties> properties_;
    std::shared_ptr<linux_platform::X11CompositorWatch> compositor_;
    Pixmap wallpaper_ = 0;
    std::shared_ptr<PanelShowThrough::Overlays> overlays_ = std::make_shared<PanelShowThrough::Overlays>();
};

// The HUD's panel is wider and taller than its capsule, for the capsule's shadow, nudge and growth. Around the
// capsule the desktop shows, never a black bar; through its glass and shadow the desktop shows as a compositing
// manager would show it; and as the capsule fades out after a stroke it fades into the desktop, never into black.
TEST_F(PanelShowThroughTest, TheEdgeHUDLooksTheSameWithAndWithoutACompositor) {
    // A blue window along the screen's left edge, under everything: the desktop differs from edge to edge.
    constexpr QRgb kLeftDesktop = 0xFF2860F0;
    Display* dpy = clients_->display();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = kLeftDesktop & 0xFFFFFF;
    const Window stripe = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 120, 800, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(dpy, stripe);
    XLowerWindow(dpy, stripe);
    XSync(dpy, False);
    std::map<Desktop, QImage> resting, movedLeft;
    onEachDesktop([&](Desktop kind) {
        auto panels = std::make_shared<QtOverlayPanels>(nullptr, desktop());
        EdgeHUD hud({EdgeHUDWidget::panelFactory(panels, nullptr, scheduler_, clock_),
                     std::make_shared<linux_platform::X11ScreenService>(properties_, scheduler_), nullptr, scheduler_},
                    true);
        EdgeHUDModel& model = hud.model();
        model.symbol.set("speaker.wave.2.fill");
        model.title.set("Volume");
        model.valueText.set("40%");
        model.progress.set(0.4);
        hud.show(EdgeSide::right, {640, 400});
        ASSERT_TRUE(hud.panel());
        const WindowID id = hud.panel()->windowID();
        ASSERT_TRUE(pumpUntil([&] { return isViewable(id); }));
        const QRect area = geometry(id);
        EXPECT_EQ(area, QRect(1280 - 92, 400 - 123, 92, 246));
        // The capsule springs in, and rests.
        for (int frame = 0; frame < 60; ++frame) scheduler_->advance(1.0 / 60);
        const QImage shown = settledScreen(area);
        resting[kind] = shown;
        for (const QPoint corner : {QPoint(1, 1), QPoint(90, 1), QPoint(1, 244), QPoint(90, 244)})
            EXPECT_EQ(shown.pixel(corner), kDesktop) << corner.x() << ", " << corner.y();
        EXPECT_NE(shown.pixel(46, 123), kDesktop) << "the capsule shows";

        // A stroke at the other edge while it shows: it moves there, the desktop it leaves shows again, and what
        // shows through it is the desktop there, not the one it left. It goes and comes back only where it shows
        // a capture: a compositing manager just sees it move.
        XSelectInput(dpy, Window(id), StructureNotifyMask);
        XSync(dpy, False);
        hud.show(EdgeSide::left, {640, 400});
        const QRect left(0, 400 - 123, 92, 246);
        ASSERT_TRUE(pumpUntil([&] { return isViewable(id) && geometry(id) == left; }));
        XSync(dpy, False);
        bool unmapped = false;
        for (XEvent event; XCheckTypedWindowEvent(dpy, Window(id), UnmapNotify, &event);) unmapped = true;
        XSelectInput(dpy, Window(id), NoEventMask);
        EXPECT_EQ(unmapped, kind == Desktop::plain) << "whether the HUD went away to move";
        const QImage moved = settledScreen(left);
        movedLeft[kind] = moved;
        for (const QPoint corner : {QPoint(1, 1), QPoint(90, 1), QPoint(1, 244), QPoint(90, 244)})
            EXPECT_EQ(moved.pixel(corner), kLeftDesktop) << corner.x() << ", " << corner.y();
        EXPECT_EQ(screen(area).pixel(46, 123), kDesktop) << "the capsule left the right edge";
        EXPECT_NE(moved.pixel(46, 123), kLeftDesktop) << "the capsule shows at the left edge";
        const int darkAtRest = darkPixels(moved);

        // The stroke ends: the capsule fades out, read back frame by frame, until the panel goes.
        hud.hide(0.5);
        scheduler_->advance(0.5);
        int darkest = darkAtRest;
        for (int frame = 0; frame < 30 && isViewable(id); ++frame) {
            scheduler_->advance(1.0 / 60);
            QCoreApplication::processEvents();
            darkest = std::max(darkest, darkPixels(screen(left)));
        }
        EXPECT_LE(darkest, darkAtRest) << "no frame darker than the capsule at rest";
        EXPECT_TRUE(pumpUntil([&] { return !isViewable(id); }));
        EXPECT_EQ(screen(left).pixel(46, 123), kLeftDesktop);
        hud.hideImmediate();
    });
    XDestroyWindow(dpy, stripe);
    XSync(dpy, False);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_LT(differingPixels(resting[Desktop::plain], resting[Desktop::composited]), 92 * 246 / 100)
        << "pixels that differ between the two desktops";
    EXPECT_LT(differingPixels(movedLeft[Desktop::plain], movedLeft[Desktop::composited]), 92 * 246 / 100)
        << "pixels that differ between the two desktops, the HUD moved";
    const char* folder = std::getenv("TEST_UNDECLARED_OUTPUTS_DIR");
    const std::string path = std::string(folder ? folder : "/tmp") + "/orvane-hud-";
    resting[Desktop::plain].save(QString::fromStdString(path + "plain.png"));
    resting[Desktop::composited].save(QString::fromStdString(path + "composited.png"));
}

// A notice's rounded corners show the desktop, and so does the faint see-through of its bubble, also when a second
// notice takes the place of a wider one: what shows through it is the desktop, not the notice before it.
TEST_F(PanelShowThroughTest, ANoticeLooksTheSameWithAndWithoutACompositor) {
    std::map<Desktop, QImage> shownAt;
    onEachDesktop([&](Desktop kind) {
        QtNoticePanel notice(desktop());
        notice.show("Couldn't open the link to the page", std::nullopt);
        ASSERT_TRUE(pumpUntil([&] { return notice.isVisible(); }));
        const QRect wide = notice.geometry();
        const QImage first = settledScreen(wide);
        EXPECT_EQ(first.pixel(0, 0), kDesktop);
        EXPECT_EQ(first.pixel(wide.width() - 1, wide.height() - 1), kDesktop);
        EXPECT_NE(first.pixel(wide.width() / 2, 2), kDesktop) << "the bubble shows";

        notice.show("Copied", std::nullopt);
        const QRect narrow = notice.geometry();
        ASSERT_TRUE(wide.contains(narrow));
        ASSERT_TRUE(pumpUntil([&] { return screen(wide).pixel(0, 0) == kDesktop && screen(narrow) != first.copy(narrow.translated(-wide.topLeft())); }));
        const QImage second = settledScreen(narrow);
        shownAt[kind] = second;
        for (const QPoint corner : {QPoint(0, 0), QPoint(narrow.width() - 1, 0), QPoint(0, narrow.height() - 1),
                                    QPoint(narrow.width() - 1, narrow.height() - 1)})
            EXPECT_EQ(second.pixel(corner), kDesktop) << corner.x() << ", " << corner.y();
        notice.hide();
        EXPECT_TRUE(pumpUntil([&] { return screen(narrow).pixel(narrow.width() / 2, 2) == kDesktop; }));
    });
    if (IsSkipped() || HasFatalFailure()) return;
    const QImage& plain = shownAt[Desktop::plain];
    EXPECT_LT(differingPixels(plain, shownAt[Desktop::composited]), plain.width() * plain.height() / 100);
    const char* folder = std::getenv("TEST_UNDECLARED_OUTPUTS_DIR");
    const std::string path = std::string(folder ? folder : "/tmp") + "/orvane-notice-";
    plain.save(QString::fromStdString(path + "plain.png"));
    shownAt[Desktop::composited].save(QString::fromStdString(path + "composited.png"));
}

// A window maps without waiting for its capture's copy, which another thread makes: a first frame painted before that
// thread has run makes the copy itself, so the window shows the desktop as captured, never black; the other thread,
// run after, finds the copy made and gives the same picture, read once.
TEST_F(PanelShowThroughTest, AFrameBeforeTheCopyOnAnotherThreadShowsTheDesktop) {
    ASSERT_FALSE(compositor_->isCompositing()) << "openbox composites nothing";
    static constexpr QRgb kMark = 0xFF30C040;
    class Ground final : public QWidget {
    public:
        explicit Ground(PanelShowThrough::Desktop desktop) : showThrough(*this, std::move(desktop)) {
            setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowTransparentForInput);
            setAttribute(Qt::WA_ShowWithoutActivating);
            setAttribute(Qt::WA_TranslucentBackground);
        }
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            showThrough.paintGround(painter);
            // A mark of the window's own in its middle: the window is on screen.
            painter.fillRect(QRect(width() / 2 - 4, height() / 2 - 4, 8, 8), QColor::fromRgb(kMark));
            ++painted;
        }
        PanelShowThrough showThrough;
        int painted = 0;
    };
    // A blue window across part of the area: the desktop differs from place to place.
    Display* dpy = clients_->display();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x2860F0;
    const Window stripe = XCreateWindow(dpy, DefaultRootWindow(dpy), 240, 0, 40, 800, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(dpy, stripe);
    XSync(dpy, False);
    const QRect area(200, 150, 160, 120);
    const QImage desktopThere = screen(area);

    Ground window(desktop());
    window.setGeometry(area);
    const std::shared_ptr<ScreenBackdrop> backdrop = window.showThrough.desktop().screen;
    backdrop->ask(window.showThrough.area());
    const auto read = backdrop->captureLater(window.showThrough.area());
    ASSERT_TRUE(read);
    int reads = 0;
    const auto copied = window.showThrough.keepLater(window.showThrough.area(), [&](PixelImage& into) {
        ++reads;
        read(into);
    });
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return window.painted > 0; }));
    const QImage shown = settledScreen(area);
    EXPECT_EQ(shown.pixel(area.width() / 2, area.height() / 2), kMark) << "the window shows";
    EXPECT_EQ(darkPixels(shown), 0);
    EXPECT_EQ(differingPixels(shown, desktopThere), 8 * 8) << "around its mark the window shows the desktop as captured";

    std::thread other([&] { EXPECT_EQ(copied(), window.showThrough.behind()); });
    other.join();
    EXPECT_EQ(reads, 1);
    window.hide();
    XDestroyWindow(dpy, stripe);
    XSync(dpy, False);
}

} // namespace
} // namespace orvane::ui
