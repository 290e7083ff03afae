#include "Platform/Linux/Ownership/PrivateFolder.hpp"
#include "Platform/Linux/TextRecognition/PrivateWorkFolder.hpp"
#include "Platform/Linux/TextRecognition/TesseractTextRecognizer.hpp"
#include "Support/MappedFiles.hpp"

#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace orvane::linux_platform {
namespace {

// Text needs a running Qt application; the offscreen platform is enough.
class QtApplication final : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "platform_linux_textrecognition_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QGuiApplication> app_;
};
const ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtApplication);

// Dark lines of text on a light background, at the size of ordinary screen text, saved as a PNG.
void drawLines(const std::filesystem::path& file, const std::vector<QString>& lines, int pixelSize = 15) {
    QImage image(420, 30 + int(lines.size()) * pixelSize * 2, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    for (std::size_t i = 0; i < lines.size(); ++i) painter.drawText(12, 15 + int(i + 1) * pixelSize * 2 - 8, lines[i]);
    painter.end();
    ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
}

TEST(PrivateWorkFolder, IsFreshOwnerOnlyAndGoesWithEverythingInIt) {
    auto first = PrivateWorkFolder::make("orvane-test-");
    auto second = PrivateWorkFolder::make("orvane-test-");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->path(), second->path());
    std::string why;
    EXPECT_EQ(first->path().parent_path(), firstPrivateFolder(usersPrivateFolders(), why));
    EXPECT_TRUE(std::filesystem::is_empty(first->path()));
    struct stat info {};
    ASSERT_EQ(::stat(first->path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    const auto path = first->path();
    std::filesystem::create_directory(path / "inner");
    std::ofstream(path / "inner" / "selection.png") << "picture";
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Where no folder of the user's alone can be had (no runtime folder, and a cache folder others can change), there is
// no work folder: the system's temporary folder is never taken instead.
TEST(PrivateWorkFolder, WithoutAFolderOfTheUsersAloneThereIsNone) {
    std::map<std::string, std::optional<std::string>> saved;
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        const char* before = std::getenv(name);
        saved[name] = before ? std::optional<std::string>(before) : std::nullopt;
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_CACHE_HOME", "/dev/null", 1);
    EXPECT_EQ(PrivateWorkFolder::make("orvane-test-"), nullptr);
    for (const auto& [name, value] : saved) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

class TesseractTextRecognizerTest : public ::testing::Test {
protected:
    std::unique_ptr<PrivateWorkFolder> folder_ = PrivateWorkFolder::make("orvane-test-");
};

TEST_F(TesseractTextRecognizerTest, ReadsEachLineInOrderAndSkipsEmptyOnes) {
    const auto picture = folder_->path() / "lines.png";
    drawLines(picture, {"The quick brown fox", "", "jumps over the lazy dog"});
    EXPECT_EQ(TesseractTextRecognizer::recognize(picture), "The quick brown fox\njumps over the lazy dog");
}

TEST_F(TesseractTextRecognizerTest, APictureWithoutTextGivesAnEmptyText) {
    const auto picture = folder_->path() / "blank.png";
    drawLines(picture, {});
    EXPECT_EQ(TesseractTextRecognizer::recognize(picture), "");
}

TEST_F(TesseractTextRecognizerTest, AMissingFileOrOneThatIsNoPictureGivesNothing) {
    EXPECT_EQ(TesseractTextRecognizer::recognize(folder_->path() / "missing.png"), std::nullopt);
    std::ofstream(folder_->path() / "broken.png") << "not a picture";
    EXPECT_EQ(TesseractTextRecognizer::recognize(folder_->path() / "broken.png"), std::nullopt);
    EXPECT_EQ(TesseractTextRecognizer::recognize(folder_->path()), std::nullopt);
}

// The recognizer and the libraries it brings cost several megabytes: a process that never reads a picture never
// loads them. Checked in a fresh process, where no other test has read a picture yet.
TEST_F(TesseractTextRecognizerTest, TheRecognizerIsLoadedByTheFirstPictureRead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto picture = folder_->path() / "line.png";
    drawLines(picture, {"The quick brown fox"});
    const auto missing = folder_->path() / "missing.png";
    EXPECT_EXIT(
        {
            if (testing::isMapped("/libtesseract.so")) std::_Exit(1);
            if (TesseractTextRecognizer::recognize(missing) != std::nullopt || testing::isMapped("/libtesseract.so")) std::_Exit(2);
            if (TesseractTextRecognizer::recognize(picture) != "The quick brown fox") std::_Exit(3);
            std::_Exit(testing::isMapped("/libtesseract.so") ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace orvane::linux_platform
