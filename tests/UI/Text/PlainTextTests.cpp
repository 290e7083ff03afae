/*
 * Checks that text from outside shows character for character in labels, message boxes, tooltips,
 * menu items and buttons, and is not read as markup or as shortcut marks. The widget tests share
 * one trick: their text names a large red picture that exists on disk, so a control that parsed it
 * would grow tall and turn red, which size and pixel checks can see. A last test reads the
 * program's own sources as text and matches them against patterns for the plain Qt calls, so the
 * helper functions stay in use.
 */
#include "Platform/Linux/TempFolder.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Text/PlainText.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QPushButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace orvane {
namespace {

// A large red picture on disk and markup naming it: text read as markup would load it and show it.
struct PictureMarkup {
    // The members' initialisers run before this body, so the folder and the path already exist
    // when the picture is saved.
    PictureMarkup() {
        QImage image(kSide, kSide, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path);
    }
    static constexpr int kSide = 300;
    // Order matters: members are initialised as declared, so the folder comes before the path
    // built from it, and the path before the markup. The folder is a member so that it lives as
    // long as the text naming the picture.
    testing::TempFolder folder;
    QString path = QString::fromStdString((folder.path() / "picture.png").string());
    QString markup = QStringLiteral("<img src=") + path + QStringLiteral(">");
};

// Renders the widget off screen and stops at the first pixel of pure red. The conversion to RGB32
// gives pixels full alpha, as qRgb does, so the two values can be compared directly.
bool showsRed(QWidget& widget) {
    const QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == qRgb(255, 0, 0)) return true;
    return false;
}

TEST(PlainText, LabelsAndMessageBoxesShowMarkupAsWrittenAndLoadNothing) {
    // Qt needs an application object before the first widget is built.
    ensureWidgetApp();
    PictureMarkup picture;
    // One label gets its text through the constructor and the other through setText, as either way
    // could let Qt guess the format.
    PlainLabel constructed(picture.markup);
    PlainLabel setLater;
    setLater.setText(QStringLiteral("<b>") + picture.markup);
    for (QLabel* label : {&constructed, &setLater}) {
        label->adjustSize();
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // The limit is 300 / 4 = 75 pixels: room for lines of text, but far less than the
        // picture's 300.
        EXPECT_LT(label->height(), PictureMarkup::kSide / 4) << "no picture is laid out";
        EXPECT_FALSE(showsRed(*label));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), label->text());
    }
    saveRender(constructed, "plain-text-label");

    QMessageBox box(QMessageBox::Warning, QStringLiteral("Orvane"), QString());
    const QString question = QStringLiteral("Import ") + picture.markup + QStringLiteral("?");
    const QString detail = QStringLiteral("&lt;b&gt; ") + picture.markup;
    setPlainText(box, question, detail);
    box.adjustSize();
    // The limit here is the full 300 pixels, since a box also holds its buttons and margins.
    EXPECT_LT(box.height(), PictureMarkup::kSide);
    EXPECT_FALSE(showsRed(box));
    QStringList shown;
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        // Labels without text are skipped, so the list can be compared with exactly the question
        // and the detail, in that order.
        if (label->text().isEmpty()) continue;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        shown << label->text();
    }
    EXPECT_EQ(shown, (QStringList{question, detail}));
    saveRender(box, "plain-text-message-box");
}

TEST(PlainText, TooltipsShowTheirTextAsWrittenAndPlainTextStaysAsItIs) {
    ensureWidgetApp();
    PictureMarkup picture;
    // The cases mix ordinary text, stray angle brackets, real tags, entities already escaped, a
    // line break and a null string; each must come back unchanged.
    const QString cases[] = {QStringLiteral("More"),
                             QString::fromUtf8("Move clockwise (\u2325\u2192)"),
                             QStringLiteral("a < b and c > d"),
                             picture.markup,
                             QStringLiteral("a &lt;b&gt; & c"),
                             QStringLiteral("<b>bold</b>\nand a second line"),
                             QString()};
    for (const QString& text : cases) {
        const QString tip = plainToolTip(text);
        // A tooltip takes its text for markup exactly when Qt guesses it might be markup.
        QString shown = tip;
        // The test copies the tooltip's own choice: a tip taken for markup is rendered and read
        // back as text, so escaped characters must turn into the original ones.
        if (Qt::mightBeRichText(tip)) {
            QTextDocument document;
            document.setHtml(tip);
            shown = document.toPlainText();
        }
        EXPECT_EQ(shown, text);
        // Screen readers read a control's tooltip as its description: ordinary text reaches them unchanged.
        if (!Qt::mightBeRichText(text)) {
            EXPECT_EQ(tip, text);
        }
    }

    QWidget owner;
    owner.resize(100, 40);
    QToolTip::showText(QPoint(20, 20), plainToolTip(picture.markup), &owner);
    QWidget* shownTip = nullptr;
    // QTipLabel is a private Qt class, so the tip is found among the top-level windows by its
    // class name.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel") && window->isVisible()) shownTip = window;
    ASSERT_NE(shownTip, nullptr);
    EXPECT_LT(shownTip->height(), PictureMarkup::kSide / 4);
    EXPECT_FALSE(showsRed(*shownTip));
    saveRender(*shownTip, "plain-text-tooltip");
    QToolTip::hideText();
}

// Every label, message box and tooltip of the program's windows goes through the helper: a new one made the plain
// Qt way would read outside text as markup again.
TEST(PlainText, MenuAndButtonTextsShowAnAmpersandAsWritten) {
    ensureWidgetApp();
    for (const QString& text : {QStringLiteral("Sound & Power"), QStringLiteral("&File"), QStringLiteral("A && B &"),
                                QStringLiteral("Plain")}) {
        // Qt derives iconText from the action's text by removing shortcut marks, so "&File" comes
        // back whole only if its ampersand was doubled; otherwise it would read "File".
        QAction action(menuText(text));
        EXPECT_EQ(action.iconText(), text) << "a menu item";
        QPushButton button(menuText(text));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name), text) << "a button";
    }
    EXPECT_EQ(menuText(std::string_view("R&D")), QStringLiteral("R&&D"));
}

TEST(PlainText, TheProgramsWindowsShowTextOnlyThroughTheHelper) {
    // Each rule looks only at files that name one of its words.
    const struct {
        // A cheap substring search that spares most files the slower regex. Each alternative in a
        // pattern needs one of its words here, or files using it are passed over.
        std::vector<std::string> words;
        std::regex pattern;
        const char* instead;
    } rules[] = {
        {{"QLabel"}, std::regex(R"(\bQLabel\s*\(|new\s+QLabel\b|public\s+QLabel\b|QLabel::QLabel\b)"), "a PlainLabel"},
        {{"QMessageBox"}, std::regex(R"(QMessageBox\s*::\s*(warning|information|critical|question|about)\s*\()"),
         "a QMessageBox given its text with setPlainText"},
        {{"setToolTip", "setWhatsThis"}, std::regex(R"(\b(setToolTip|setWhatsThis)\((?!\s*plainToolTip\())"),
         "the text through plainToolTip"},
        {{"QToolTip", "RichText", "AutoText", "setHtml", "QTextBrowser", "QTextEdit", "QStaticText"},
         std::regex(R"(QToolTip\s*::\s*showText|Qt::RichText|Qt::AutoText|setHtml|QTextBrowser|QTextEdit|QStaticText)"),
         "plain text (PlainLabel, plainToolTip)"},
    };
    const std::regex makesMessageBox(R"(new\s+QMessageBox\b|\bQMessageBox\s+\w+\s*[({])");
    const std::filesystem::path sources = ORVANE_SOURCE_DIR;
    std::vector<std::string> offences;
    std::size_t files = 0;
    for (const char* area : {"UI", "App"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sources / area)) {
            const auto extension = entry.path().extension();
            if (extension != ".cpp" && extension != ".hpp") continue;
            // The helper's own source and header are exempt, since they have to use the Qt calls
            // that the rules forbid elsewhere.
            if (entry.path().parent_path().filename() == "Text" && entry.path().stem() == "PlainText") continue;
            ++files;
            std::ifstream in(entry.path());
            std::stringstream bytes;
            bytes << in.rdbuf();
            const std::string code = bytes.str();
            const auto where = [&](std::ptrdiff_t at) {
                const auto line = std::count(code.begin(), code.begin() + at, '\n') + 1;
                return std::filesystem::relative(entry.path(), sources).string() + ":" + std::to_string(line);
            };
            for (const auto& rule : rules) {
                if (std::none_of(rule.words.begin(), rule.words.end(),
                                 [&](const std::string& word) { return code.find(word) != std::string::npos; }))
                    continue;
                for (auto found = std::sregex_iterator(code.begin(), code.end(), rule.pattern);
                     found != std::sregex_iterator(); ++found)
                    offences.push_back(where(found->position()) + ": " + found->str() + " (use " + rule.instead + ")");
            }
            std::smatch box;
            // This is judged per file: a box is made and setPlainText( appears nowhere in the
            // text. The first box found gives the reported line.
            if (code.find("QMessageBox") != std::string::npos && std::regex_search(code, box, makesMessageBox) &&
                code.find("setPlainText(") == std::string::npos)
                offences.push_back(where(box.position()) + ": a message box without setPlainText");
        }
    }
    // Without this a scan that found no sources would pass with an empty list of offences.
    EXPECT_GT(files, 100u) << "the sources are read from " << sources;
    EXPECT_TRUE(offences.empty()) << ::testing::PrintToString(offences);
}

} // namespace
} // namespace orvane
