#include "Base/Support/Clock.hpp"
#include "Platform/Linux/Artwork/QtAppIconLoader.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Linux/TempFolder.hpp"
#include "Support/Patience.hpp"

#include <QGuiApplication>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace orvane::linux_platform {
namespace {

constexpr std::uint32_t kRed = 0xffff0000u, kGreen = 0xff00ff00u, kBlue = 0xff0000ffu;

// Icon themes, loose pixmaps and image files in a folder of the test's own, as desktop entries name them:
//   themes/Test (inherits Parent): 16x16/apps, 64x64/apps, scalable/apps
//   themes/Parent: 64x64/apps
//   themes/hicolor: 48x48/apps
//   themes/Piped: an index that is a pipe
class QtAppIconLoaderTests : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "platform_linux_artwork_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app_.reset(); }

    std::filesystem::path at(const std::string& relative) {
        const auto path = folder_.path() / relative;
        std::filesystem::create_directories(path.parent_path());
        return path;
    }
    void picture(const std::string& relative, int width, int height, std::uint32_t colour) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(at(relative).string())));
    }
    void text(const std::string& relative, const std::string& contents) { std::ofstream(at(relative)) << contents; }
    void pipe(const std::string& relative) { ASSERT_EQ(::mkfifo(at(relative).c_str(), 0600), 0); }

    void SetUp() override {
        text("themes/Test/index.theme",
             "[Icon Theme]\nName=Test\nInherits=Parent\nDirectories=16x16/apps,64x64/apps,scalable/apps\n\n"
             "[16x16/apps]\nSize=16\nType=Fixed\n\n[64x64/apps]\nSize=64\nType=Fixed\n\n"
             "[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        text("themes/Parent/index.theme", "[Icon Theme]\nDirectories=64x64/apps\n[64x64/apps]\nSize=64\n");
        text("themes/hicolor/index.theme", "[Icon Theme]\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\n");
        pipe("themes/Piped/index.theme");
        picture("themes/Test/64x64/apps/exact.png", 64, 64, kRed);
        picture("themes/Test/16x16/apps/exact.png", 16, 16, kBlue);
        picture("themes/Test/16x16/apps/small.png", 16, 16, kGreen);
        // A pipe where the best fit would be is passed over for the next best, never opened.
        pipe("themes/Test/64x64/apps/piped.png");
        picture("themes/Test/16x16/apps/piped.png", 16, 16, kBlue);
        text("themes/Test/scalable/apps/vector.svg",
             "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
             "<rect width='16' height='16' fill='#00ff00'/></svg>");
        picture("themes/Parent/64x64/apps/inherited.png", 64, 64, kGreen);
        picture("themes/hicolor/48x48/apps/fallback.png", 48, 48, kBlue);
        picture("themes/Test/64x64/apps/secret.png", 64, 64, kRed);
        picture("pixmaps/loose.xpm", 32, 32, kGreen);
        picture("files/wide.png", 32, 16, kRed);
        pipe("files/pipe.png");
        QFile huge(QString::fromStdString(at("files/huge.png").string()));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64(QtAppIconLoader::maximumBytes) + 1));
    }

    QtAppIconLoader loader(const std::string& theme) {
        return QtAppIconLoader(scheduler_, std::make_shared<LinuxFileSystem>(),
                               {theme, {folder_.path() / "themes"}, {folder_.path() / "pixmaps"}});
    }
    // The answer to one load, which comes through the main thread's queue.
    std::optional<PixelImage> load(AppIconLoader& icons, const std::string& name) {
        std::optional<std::optional<PixelImage>> result;
        icons.load(name, 64, [&](std::optional<PixelImage> image) { result = std::move(image); });
        EXPECT_TRUE(testing::waitUntil([&] { return result.has_value(); }, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            scheduler_->runDue();
        })) << name;
        return result.value_or(std::nullopt);
    }

    static inline std::unique_ptr<QGuiApplication> app_;
    testing::TempFolder folder_;
    ManualClock clock_;
    std::shared_ptr<ManualScheduler> scheduler_ = std::make_shared<ManualScheduler>(clock_);
};

TEST_F(QtAppIconLoaderTests, FindsEachIconWhereTheThemesPutItAtTheRingsSize) {
    auto icons = loader("Test");
    struct Case {
        std::string name;
        std::uint32_t colour; // in the middle of the 64-pixel square
    };
    const Case cases[] = {
        {"exact", kRed},                                         // the folder made for the size wins
        {"small", kGreen},                                       // the nearest size, scaled up
        {"piped", kBlue},                                        // the pipe is passed over
        {"vector", kGreen},                                      // drawn at the size
        {"inherited", kGreen},                                   // from the theme the chosen one inherits
        {"fallback", kBlue},                                     // from hicolor
        {"loose", kGreen},                                       // from the pixmap folder
        {(folder_.path() / "files/wide.png").string(), kRed},    // a file named by its path, centred
    };
    for (const auto& c : cases) {
        const auto icon = load(icons, c.name);
        ASSERT_TRUE(icon) << c.name;
        EXPECT_EQ(icon->width, 64);
        EXPECT_EQ(icon->height, 64);
        EXPECT_EQ(icon->at(32, 32), c.colour) << c.name;
    }
    const auto wide = load(icons, (folder_.path() / "files/wide.png").string());
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->at(32, 4), 0u) << "a wide picture leaves the top of the square clear";
}

TEST_F(QtAppIconLoaderTests, PipesHugeFilesAndNamesThatLeaveTheThemeGiveNothing) {
    auto icons = loader("Test");
    for (const std::string& refused :
         {(folder_.path() / "files/pipe.png").string(), (folder_.path() / "files/huge.png").string(),
          std::string("/dev/zero"), (folder_.path() / "files/missing.png").string(), std::string("missing"),
          std::string("../Test/64x64/apps/secret"), std::string("64x64/apps/secret"), std::string("")}) {
        EXPECT_FALSE(load(icons, refused)) << refused;
    }
    // A theme whose index is a pipe is no theme: its icons fall back to hicolor.
    auto piped = loader("Piped");
    const auto icon = load(piped, "fallback");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->at(32, 32), kBlue);
    EXPECT_FALSE(load(piped, "exact"));
}

} // namespace
} // namespace orvane::linux_platform
