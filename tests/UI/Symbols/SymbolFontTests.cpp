#include "UI/Symbols/Font/SymbolFont.hpp"
#include "UI/Symbols/SymbolGlyphs.hpp"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace orvane {
namespace {

std::string mappedFiles() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

// The icon font is installed as a plain file and compressed beside it; the symbols are drawn from the plain file,
// mapped, and none of the font is unpacked into the program's memory.
TEST(SymbolFontTest, DrawsTheSymbolsFromThePlainFontFile) {
    int argc = 0;
    QGuiApplication app(argc, nullptr);
    preferPlainSymbolFont();

    QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        QFont font(QString::fromUtf8(SymbolGlyphs::fontFamily.data(), int(SymbolGlyphs::fontFamily.size())));
        font.setPixelSize(48);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const std::string_view ligature = SymbolGlyphs::glyph("speaker.wave.2");
        painter.drawText(canvas.rect(), Qt::AlignCenter, QString::fromUtf8(ligature.data(), int(ligature.size())));
    }
    int inked = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) inked += qAlpha(canvas.pixel(x, y)) > 128;
    }
    // The icon is drawn.
    EXPECT_GT(inked, 200);

    const std::string maps = mappedFiles();
    EXPECT_NE(maps.find("MaterialIcons-Regular.ttf"), std::string::npos) << maps;
    EXPECT_EQ(maps.find("MaterialIcons-Regular.woff"), std::string::npos) << maps;
}

} // namespace
} // namespace orvane
