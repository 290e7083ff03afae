#include "Base/Support/Clock.hpp"
#include "Platform/Linux/Artwork/QtArtworkLoader.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/MappedFiles.hpp"
#include "Support/Patience.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace orvane::linux_platform {
namespace {

class QtArtworkLoaderTest : public ::testing::Test {
protected:
    // One turn of the main thread: Qt's events, then the scheduler's due tasks.
    void turn() {
        QCoreApplication::processEvents();
        scheduler->runDue();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    int argc = 0;
    QCoreApplication app{argc, nullptr};
    ManualClock clock;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(clock);
    // Covers shown 100 points a side; without a screen that is 100 pixels.
    QtArtworkLoader loader{scheduler, std::make_shared<LinuxFileSystem>(), 100};

    std::optional<PixelImage> load(const std::string& url) {
        std::optional<std::optional<PixelImage>> result;
        loader.load(url, [&](std::optional<PixelImage> image) { result = std::move(image); });
        EXPECT_TRUE(testing::waitUntil([&] { return result.has_value(); }, [&] { turn(); })) << url;
        return result.value_or(std::nullopt);
    }
};

// The network libraries stay out of the program until it downloads something; the download module then loads (off
// the main thread) and its download ends, here with nothing, as nobody listens on that port.
TEST_F(QtArtworkLoaderTest, LoadsTheNetworkLibrariesWithTheFirstDownloadOnly) {
    ASSERT_FALSE(testing::isMapped("libQt6Network"));

    for (int round = 0; round < 2; ++round) {
        std::optional<std::optional<PixelImage>> first, second;
        loader.load("https://127.0.0.1:1/cover.png", [&](std::optional<PixelImage> image) { first = image; });
        loader.load("https://127.0.0.1:1/other.png", [&](std::optional<PixelImage> image) { second = image; });
        while (!first || !second) turn();
        EXPECT_FALSE(*first);
        EXPECT_FALSE(*second);
        EXPECT_TRUE(testing::isMapped("libQt6Network")) << "round " << round;
    }
}

// Local covers are read and decoded off the main thread; anything that is no picture, too large, no regular file
// (a pipe nobody writes to would block a plain open for ever, a device never ends), or not an https or local file
// address gives nothing, and so does a download that fails.
TEST_F(QtArtworkLoaderTest, LoadsLocalCoversAndRefusesEverythingElse) {
    testing::TempFolder folder;

    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0));
    const std::string cover = (folder.path() / "cover.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(cover)));
    const std::string text = (folder.path() / "notes.png").string();
    QFile notes(QString::fromStdString(text));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    const std::string huge = (folder.path() / "huge.png").string();
    QFile big(QString::fromStdString(huge));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(QtArtworkLoader::maximumBytes + 1));
    big.close();
    const std::string pipe = (folder.path() / "pipe.png").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    // A cover smaller than it is shown is kept at its own size: its middle square.
    const auto image = load("file://" + cover);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->at(1, 1), 0xffff0000u);
    for (const std::string& refused : std::vector<std::string>{"file://" + text, "file://" + huge, "file://" + pipe, "file:///dev/zero", "http://localhost/cover.png",
                                       "ftp://localhost/cover.png", "file://otherhost" + cover, "junk",
                                       "https://127.0.0.1:1/cover.png"}) {
        EXPECT_FALSE(load(refused)) << refused;
    }
}

// A player may name a cover thousands of pixels a side, which the hub shows filling a disc of a hundred or so: the
// cover comes as its middle square (the part the hub shows), no larger than it is shown, whether its reader can read
// just that part (a JPEG's) or reads all of it first (a PNG's).
TEST_F(QtArtworkLoaderTest, ReadsALargeCoverAsItsMiddleSquareAtTheSizeShown) {
    testing::TempFolder folder;
    // 3000 × 2000: blue bands of 500 left and right, a red middle square with a green quarter at its top left.
    QImage picture(3000, 2000, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 2000; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 500; x < 2500; ++x) row[x] = x < 1500 && y < 1000 ? qRgb(0, 255, 0) : qRgb(255, 0, 0);
    }
    const auto near = [](std::uint32_t pixel, QRgb expected) {
        return std::abs(qRed(pixel) - qRed(expected)) < 40 && std::abs(qGreen(pixel) - qGreen(expected)) < 40 &&
               std::abs(qBlue(pixel) - qBlue(expected)) < 40;
    };
    for (const char* format : {"png", "jpg"}) {
        SCOPED_TRACE(format);
        const std::string path = (folder.path() / (std::string("cover.") + format)).string();
        ASSERT_TRUE(picture.save(QString::fromStdString(path), format, std::string(format) == "jpg" ? 95 : -1));
        const auto image = load("file://" + path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 100);
        EXPECT_EQ(image->height, 100);
        EXPECT_TRUE(near(image->at(20, 20), qRgb(0, 255, 0))) << std::hex << image->at(20, 20);
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{80, 20}, {20, 80}, {80, 80}, {1, 50}, {98, 50}})
            EXPECT_TRUE(near(image->at(x, y), qRgb(255, 0, 0))) << x << "," << y << " " << std::hex << image->at(x, y);
    }
}

} // namespace
} // namespace orvane::linux_platform
