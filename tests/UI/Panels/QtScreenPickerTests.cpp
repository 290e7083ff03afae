// The test framework comes before the X headers: X11 defines `None` as a macro.
#include <gtest/gtest.h>

#include "Base/Support/Clock.hpp"
#include "Platform/Linux/X11/XShmScreenBackdrop.hpp"
#include "UI/Panels/QtColorSampler.hpp"
#include "UI/Panels/QtRegionTextGrabber.hpp"

#include <QFont>
#include <QPainter>

#include "UI/Panels/QtDesktopTest.hpp"
#include "UI/Panels/XTestUser.hpp"

#include <sys/stat.h>

#include <cstdlib>

namespace orvane::ui {
namespace {

using orvane::testing::XTestUser;

// The colour picker and the region text grabber on an X server with openbox, driven through XTest like a user.
class QtScreenPickerTest : public orvane::testing::QtDesktopTest {
protected:
    void SetUp() override {
        QtDesktopTest::SetUp();
        if (IsSkipped()) return;
        user_ = std::make_unique<XTestUser>(*clients_);
        screen_ = std::make_shared<linux_platform::XShmScreenBackdrop>(server().display());
    }
    // This runs even after SetUp has skipped, when there may be no application, hence the check on
    // instance().
    void TearDown() override {
        // Closed overlays are deleted once Qt gets to it; let it, before the next test.
        if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Also runs what the pickers handed to the main thread.
    bool eventually(const std::function<bool()>& condition) {
        // Qt's events are processed before this runs, so work they hand to the scheduler can run,
        // and the condition see its effect, on the same try.
        return QtDesktopTest::eventually([&] {
            scheduler_->runDue();
            return condition();
        });
    }

    // Shows `picture` in a window in front and waits until the screen shows it; gives its top-left corner.
    std::pair<int, int> show(const QImage& picture) {
        window_ = user_->showPicture(picture);
        EXPECT_TRUE(eventually([&] { return clients_->active() == window_; }));
        const auto [x, y] = user_->origin(window_);
        // An active window may not be painted yet, so the picture's bottom-right pixel is compared
        // with a 1 × 1 capture of the same spot on the screen. The masks drop the top byte and
        // leave red, green and blue.
        const QRgb corner = picture.pixel(picture.width() - 1, picture.height() - 1);
        // x and y are structured bindings, which a lambda can't capture directly before C++20, so
        // they are copied under the same names.
        EXPECT_TRUE(eventually([&, x = x, y = y] {
            const auto shot = screen_->capture({x + picture.width() - 1, y + picture.height() - 1, 1, 1});
            return shot && (shot->at(0, 0) & 0xFFFFFFu) == (corner & 0xFFFFFFu);
        }));
        return {x, y};
    }

    // Falls back to /tmp when the environment names no output folder. The picture is for looking
    // at; no assertion depends on it.
    static void save(const QImage& image, const char* name) {
        const char* folder = std::getenv("TEST_UNDECLARED_OUTPUTS_DIR");
        image.save(QString::fromStdString(std::string(folder ? folder : "/tmp") + "/" + name));
    }

    std::unique_ptr<XTestUser> user_;
    std::shared_ptr<linux_platform::XShmScreenBackdrop> screen_;
    ManualClock clock_;
    // Built from clock_, so it must be declared after it: members are initialised in the order of
    // their declaration. The pickers share it, and eventually() runs what they queue on it.
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>(clock_);
    // The window show() opened last, 0 before that. The tests compare the focus with it.
    Window window_ = 0;
};

TEST_F(QtScreenPickerTest, AClickPicksTheColourUnderThePointerAndTheAppInFrontKeepsTheFocus) {
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(51, 102, 204));
    const auto [x, y] = show(picture);
    ASSERT_EQ(user_->inputFocus(), window_);

    QtColorSampler sampler(scheduler_, screen_);
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // colour. A cancel would leave the outer one set and the inner one empty.
    std::optional<std::optional<SampledColor>> picked;
    sampler.pick([&](std::optional<SampledColor> color) { picked = color; });
    // Until the overlay holds the input, a move or a click could go to the app in front instead,
    // so nothing is sent before this.
    ASSERT_TRUE(eventually([&] { return sampler.holdsInput(); }));
    const QImage before = sampler.render();
    user_->moveTo(x + 150, y + 100);
    ASSERT_TRUE(eventually([&] { return sampler.render() != before; })) << "the loupe follows the pointer";
    save(sampler.render(), "orvane-color-sampler.png");
    EXPECT_EQ(user_->inputFocus(), window_);

    user_->click();
    ASSERT_TRUE(eventually([&] { return picked.has_value(); }));
    // The fill colour as fractions of 255: 51 / 255 = 0.2, 102 / 255 = 0.4 and 204 / 255 = 0.8.
    EXPECT_EQ(*picked, (SampledColor{0.2, 0.4, 0.8}));
    EXPECT_FALSE(sampler.isOpen());
    EXPECT_EQ(user_->inputFocus(), window_);
    EXPECT_EQ(clients_->active(), window_);
    EXPECT_TRUE(eventually([&] { return user_->canGrabInput(); })) << "the keyboard and the pointer are given back";
}

TEST_F(QtScreenPickerTest, EscapeCancelsAndAnotherPickOrCloseDropsTheOpenOne) {
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(QColor(240, 120, 40));
    show(picture);

    Display* display = clients_->display();
    // Has the server report key presses on the front window to this connection, so that a key
    // slipping past the overlay would be found below.
    XSelectInput(display, window_, KeyPressMask);
    QtColorSampler sampler(scheduler_, screen_);
    std::vector<std::optional<SampledColor>> first, second;
    sampler.pick([&](std::optional<SampledColor> color) { first.push_back(color); });
    ASSERT_TRUE(eventually([&] { return sampler.holdsInput(); }));
    user_->key(XK_a); // other keys do nothing, and never reach the app in front
    user_->key(XK_Escape);
    ASSERT_TRUE(eventually([&] { return !first.empty(); }));
    EXPECT_EQ(first, (std::vector<std::optional<SampledColor>>{std::nullopt}));
    // Waits until the server has dealt with what was sent so far; otherwise the check could look
    // at the queue before a stray key press had arrived.
    XSync(display, False);
    XEvent event;
    EXPECT_FALSE(XCheckWindowEvent(display, window_, KeyPressMask, &event));
    EXPECT_EQ(user_->inputFocus(), window_);
    EXPECT_TRUE(eventually([&] { return user_->canGrabInput(); }));

    sampler.pick([&](std::optional<SampledColor> color) { first.push_back(color); });
    sampler.pick([&](std::optional<SampledColor> color) { second.push_back(color); });
    ASSERT_TRUE(eventually([&] { return sampler.holdsInput(); }));
    sampler.close();
    EXPECT_FALSE(sampler.isOpen());
    EXPECT_TRUE(eventually([&] { return user_->canGrabInput(); }));
    // Escape reports nullopt, but a pick that is replaced or closed gets no callback at all: first
    // still holds just the entry from Escape, and second stays empty.
    EXPECT_EQ(first.size(), 1u);
    EXPECT_TRUE(second.empty());
}

// A known sentence in a large font, dark on light.
QImage sentencePicture(const QString& sentence) {
    QImage picture(1100, 120, QImage::Format_RGB32);
    picture.fill(QColor(252, 252, 252));
    QPainter painter(&picture);
    QFont font("DejaVu Sans");
    // A size in pixels keeps the text the same height whatever resolution the screen reports.
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(QColor(25, 25, 25));
    painter.drawText(picture.rect(), Qt::AlignCenter, sentence);
    return picture;
}

TEST_F(QtScreenPickerTest, TheDraggedRegionsTextIsReadInAPrivateFolderThatIsThenRemoved) {
    const QString sentence = "The quick brown fox jumps over the lazy dog";
    const auto [x, y] = show(sentencePicture(sentence));

    QtRegionTextGrabber grabber(scheduler_, screen_);
    std::vector<std::optional<std::string>> texts;
    ASSERT_EQ(grabber.start([&](std::optional<std::string> text) { texts.push_back(text); }),
              RegionTextGrabber::Start::started);
    ASSERT_TRUE(eventually([&] { return grabber.holdsInput(); }));
    // Noted while the selection is open, because the test has to look for the folder again after
    // the grabber is done with it.
    const std::filesystem::path folder = grabber.workFolder();
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so 0700 means
    // access for the owner alone.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // A start during a running selection is refused and its callback must never run. The first
    // selection goes on undisturbed and delivers its text below.
    EXPECT_EQ(grabber.start([](std::optional<std::string>) { FAIL() << "a second selection"; }),
              RegionTextGrabber::Start::couldNotStart);

    // The drag runs from 8, 10 to 1092, 110 within the 1100 × 120 picture, a region of 1084 × 100
    // that leaves out just the rim.
    user_->moveTo(x + 8, y + 10);
    user_->button(true);
    const QImage before = grabber.render();
    user_->moveTo(x + 1092, y + 110);
    ASSERT_TRUE(eventually([&] { return grabber.render() != before; })) << "the selection follows the pointer";
    save(grabber.render(), "orvane-region-grabber.png");
    user_->button(false);
    // The two states end at different times: isSelecting() once the button is released,
    // isRunning() only when the text has been delivered.
    EXPECT_TRUE(eventually([&] { return !grabber.isSelecting(); }));
    EXPECT_TRUE(grabber.isRunning()) << "while the text is read";
    EXPECT_EQ(user_->inputFocus(), window_);

    ASSERT_TRUE(eventually([&] { return !texts.empty(); }));
    EXPECT_EQ(texts, (std::vector<std::optional<std::string>>{sentence.toStdString()}));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(grabber.isRunning());
    EXPECT_TRUE(eventually([&] { return user_->canGrabInput(); }));
}

TEST_F(QtScreenPickerTest, AClickEscapeOrCancelEndsTheSelectionWithoutTextAndRemovesTheFolder) {
    const std::pair<int, int> origin = show(sentencePicture("Nothing to read here"));
    QtRegionTextGrabber grabber(scheduler_, screen_);
    // The click presses and releases in one place, so it encloses no region to read. All three
    // ways use the same grabber, so each round after the first also shows that it can start again.
    const std::function<void()> ways[] = {
        [&] {
            user_->moveTo(origin.first + 100, origin.second + 60);
            user_->click();
        },
        [&] { user_->key(XK_Escape); },
        [&] { grabber.cancel(); },
    };
    for (const auto& end : ways) {
        std::vector<std::optional<std::string>> texts;
        ASSERT_EQ(grabber.start([&](std::optional<std::string> text) { texts.push_back(text); }),
                  RegionTextGrabber::Start::started);
        ASSERT_TRUE(eventually([&] { return grabber.holdsInput(); }));
        const std::filesystem::path folder = grabber.workFolder();
        end();
        ASSERT_TRUE(eventually([&] { return !texts.empty(); }));
        // Unlike the sampler's close(), cancel() does call back, with nullopt, just as a click or
        // Escape does.
        EXPECT_EQ(texts, (std::vector<std::optional<std::string>>{std::nullopt}));
        EXPECT_FALSE(grabber.isRunning());
        EXPECT_FALSE(std::filesystem::exists(folder));
        EXPECT_EQ(user_->inputFocus(), window_);
        EXPECT_TRUE(eventually([&] { return user_->canGrabInput(); }));
    }
}

} // namespace
} // namespace orvane::ui
