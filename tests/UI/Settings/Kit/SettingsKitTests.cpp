#include "Base/Support/Clock.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/Sim/SimWorkspace.hpp"
#include "Platform/Sim/SimHaptics.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Settings/Kit/AllowedLabel.hpp"
#include "UI/Settings/Kit/CardSurface.hpp"
#include "UI/Settings/Kit/DigitsFont.hpp"
#include "UI/Settings/Kit/Hairline.hpp"
#include "UI/Settings/Kit/KitEnvironment.hpp"
#include "UI/Settings/Kit/KitScrollBar.hpp"
#include "UI/Settings/Kit/KitSwitch.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/QtAppChooser.hpp"
#include "UI/Settings/Kit/SettingsCard.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Kit/SettingsPage.hpp"
#include "UI/Settings/Kit/SettingsRow.hpp"
#include "UI/Settings/Kit/SettingsToggle.hpp"
#include "UI/Text/PlainText.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace orvane {
namespace {

struct Feel {
    Feel() { ensureWidgetApp(); }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(5);
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(std::make_shared<sim::SimHaptics>(clock));
    KitDetent detent() const { return {haptics, clock}; }
};

// A label's font may be sized in pixels (its point size then reads -1): the digits take that size, and Qt has
// nothing to warn about.
TEST(SettingsKit, MonospacedDigitsKeepTheirTextsSizeInPointsOrPixels) {
    ensureWidgetApp();
    static std::vector<QString> warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings.push_back(text); });
    QFont pixels;
    pixels.setPixelSize(13);
    QFont points;
    points.setPointSizeF(10.5);
    const QFont fromPixels = monospacedDigits(pixels);
    const QFont fromPoints = monospacedDigits(points);
    qInstallMessageHandler(previous);

    EXPECT_EQ(fromPixels.pixelSize(), 13);
    EXPECT_EQ(fromPoints.pointSizeF(), 10.5);
    EXPECT_TRUE(QFontInfo(fromPixels).fixedPitch());
    EXPECT_TRUE(warnings.empty()) << warnings.front().toStdString();
}

TEST(SettingsKit, AToggleShowsWhatIsStoredAndTicksForEveryChangeOfItWhileShown) {
    Feel feel;
    bool stored = false;
    std::vector<bool> asked;
    SettingsToggle toggle("Edge Sliders", {}, stored, [&](bool on) { asked.push_back(on); }, feel.detent());
    toggle.setAttribute(Qt::WA_DontShowOnScreen);
    toggle.setOn(true); // not shown yet: no tick
    toggle.setOn(false);
    EXPECT_EQ(feel.haptics->totalTicksFired(), 0);
    toggle.show();

    // The user flips it; the switch waits for the stored value.
    toggle.toggle()->click();
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_FALSE(toggle.toggle()->isChecked());
    toggle.setOn(true);
    EXPECT_TRUE(toggle.toggle()->isChecked());
    EXPECT_EQ(feel.haptics->totalTicksFired(), 1);
    // Changed elsewhere: one tick too; the same value again: none.
    feel.clock->advance(1);
    toggle.setOn(false);
    toggle.setOn(false);
    EXPECT_EQ(feel.haptics->totalTicksFired(), 2);
    EXPECT_EQ(toggle.toggle()->accessibleName(), "Edge Sliders");

    toggle.setRowEnabled(false);
    toggle.toggle()->click();
    EXPECT_EQ(asked.size(), 1U) << "a disabled switch does not move";
}

TEST(SettingsKit, APageCentresItsColumnAndPlacesTheAccessoryBeside) {
    Feel feel;
    auto* card = new SettingsCard(std::string("Feel"), std::string("A note under the card."));
    card->addRow(new SettingsToggle("Sound", {}, true, {}, feel.detent()));
    auto* accessory = new QLabel("preview");
    SettingsPage page("Appearance", std::string("How the Ring looks."), card, {accessory, 300, false});
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.resize(1400, 700);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(accessory->width(), 300);
    EXPECT_EQ(accessory->mapTo(&page, QPoint(0, 0)).y(), 76);
    EXPECT_EQ(page.width() - accessory->mapTo(&page, QPoint(0, 0)).x() - 300, 28);
    // The page column is at most 780 points wide: the card, inset 28 and 20, is at most 732.
    EXPECT_LE(card->width(), 732);
    EXPECT_GT(card->mapTo(&page, QPoint(0, 0)).x(), 28) << "a wide window centres the column";

    SettingsPage plain("General", std::nullopt, nullptr, {new QLabel("hidden"), 0, false});
    const QLabel* title = plain.findChild<QLabel*>("headingTitle");
    EXPECT_EQ(title->text(), "General");
    // A page's title: bold at 24, drawn a little tighter, in a rounded face where one is installed.
    EXPECT_EQ(title->font().pixelSize(), 24);
    EXPECT_EQ(title->font().weight(), QFont::Bold);
    EXPECT_NEAR(title->font().letterSpacing(), -0.3, 1.0 / 64); // Qt keeps spacing in 64ths of a pixel
    EXPECT_EQ(title->font().letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_EQ(title->font().families().front(), "Nunito");
}

TEST(SettingsKit, ACardShowsItsSurfaceOnlyOnceItHoldsARow) {
    Feel feel;
    SettingsCard card(std::string("Per-app choices"), std::string("A note under the card."));
    CardSurface* surface = nullptr;
    for (auto* child : card.findChildren<QWidget*>()) {
        if (auto* typed = dynamic_cast<CardSurface*>(child)) surface = typed;
    }
    ASSERT_NE(surface, nullptr);
    EXPECT_FALSE(surface->isVisibleTo(&card)) << "no empty sliver of card under the title";
    card.addRow(new SettingsToggle("Sound", {}, true, {}, feel.detent()));
    EXPECT_TRUE(surface->isVisibleTo(&card));
}

// A row's divider is the fainter line of rows in a card: white at 7 % in the dark scheme, black at 6.5 % in the light.
TEST(SettingsKit, ARowsDividerIsTheFaintLineOfRowsInACard) {
    Feel feel;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(WindowAppearance::palette(dark));
        SettingsCard card(std::string("Sounds"), std::nullopt);
        SettingsRow::Look look;
        look.divider = true;
        auto* row = new SettingsRow("Detent clicks", look, nullptr);
        card.addRow(row);
        card.setAttribute(Qt::WA_DontShowOnScreen);
        card.resize(420, card.sizeHint().height());
        card.show();
        QCoreApplication::processEvents();
        const QImage picture = card.grab().toImage();
        // Our widgets have no meta-object of their own, so Qt's own lookup by type cannot tell them apart.
        Hairline* line = nullptr;
        for (auto* child : row->findChildren<QWidget*>()) {
            if (auto* typed = dynamic_cast<Hairline*>(child)) line = typed;
        }
        ASSERT_NE(line, nullptr);
        const QPoint at = line->mapTo(&card, QPoint(line->width() / 2, 0));
        const QColor under = picture.pixelColor(at - QPoint(0, 3));
        const QColor drawn = picture.pixelColor(at);
        const double alpha = dark ? 0.07 : 0.065;
        const int over = dark ? 255 : 0;
        for (const auto& [below, got] : {std::pair{under.red(), drawn.red()}, std::pair{under.green(), drawn.green()},
                                         std::pair{under.blue(), drawn.blue()}}) {
            EXPECT_NEAR(got, below + (over - below) * alpha, 1.01) << drawn.name().toStdString();
        }
    }
    QApplication::setPalette(WindowAppearance::palette(false));
}

// The pill is drawn in its colour at the scheme's strength, one capsule 24 high around its symbol and text, and
// a screen reader hears its text as static text.
// The kept picture of a scroll bar is what the style draws, and follows the bar as it scrolls and is resized.
TEST(SettingsKit, AScrollBarKeptAsAPictureLooksAsTheStyleDrawsIt) {
    ensureWidgetApp();
    KitScrollBar kept(Qt::Vertical);
    QScrollBar drawn(Qt::Vertical);
    const std::vector<QScrollBar*> bars{&kept, &drawn};
    for (QScrollBar* bar : bars) {
        bar->resize(14, 300);
        bar->setRange(0, 500);
        bar->setPageStep(200);
    }
    const auto picture = [](QScrollBar& bar) {
        return bar.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    EXPECT_EQ(picture(kept), picture(drawn));
    const QImage atTop = picture(kept);
    for (QScrollBar* bar : bars) bar->setValue(400);
    EXPECT_EQ(picture(kept), picture(drawn));
    EXPECT_NE(picture(kept), atTop);
    for (QScrollBar* bar : bars) bar->resize(14, 200);
    EXPECT_EQ(picture(kept), picture(drawn));
}

TEST(SettingsKit, AnAllowedLabelIsAGreenCapsuleInEitherScheme) {
    ensureWidgetApp();
    for (const bool dark : {false, true}) {
        AllowedLabel pill("Allowed");
        pill.setPalette(WindowAppearance::palette(dark));
        pill.resize(pill.sizeHint());
        EXPECT_EQ(pill.height(), 24);
        EXPECT_GT(pill.width(), 20 + QFontMetrics(pill.font()).horizontalAdvance("Allowed") / 2);
        EXPECT_EQ(pill.color(), KitColors::green(dark));

        QImage image(pill.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        pill.render(&image, {}, {}, QWidget::DrawChildren);
        // Inside the capsule's left end, before the symbol: only the faint fill.
        const QColor fill = image.pixelColor(4, 12);
        EXPECT_NEAR(fill.alphaF(), dark ? 0.16 : 0.11, 0.02) << dark;
        EXPECT_NEAR(fill.hueF(), KitColors::green(dark).hueF(), 0.02) << dark;
        // The corner outside the capsule stays clear.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);

        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&pill);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->role(), QAccessible::StaticText);
        EXPECT_EQ(reader->text(QAccessible::Name), "Allowed");
    }
}

// A page's title and a card's are read out as headings, so a screen reader can move from section to section.
TEST(SettingsKit, PageAndCardTitlesReadAsHeadings) {
    ensureWidgetApp();
    auto* card = new SettingsCard("Open the Ring", std::nullopt);
    SettingsPage page("Triggers & Feel", std::nullopt, card);
    std::vector<QString> headings;
    for (auto* label : page.findChildren<QLabel*>()) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(reader, nullptr);
        if (reader->role() == QAccessible::Heading) headings.push_back(reader->text(QAccessible::Name));
    }
    EXPECT_EQ(headings, (std::vector<QString>{"Triggers & Feel", "Open the Ring"}));
}

// The button's press and hover move on its window's clock, whoever built it; Reduce Motion keeps its size but not
// its dimming.
TEST(SettingsKit, APillButtonShrinksWhilePressedOnItsWindowsClockAndOnlyDimsWithMotionReduced) {
    ensureWidgetApp();
    for (const bool reduceMotion : {false, true}) {
        auto clock = std::make_shared<ManualClock>(10);
        int clicks = 0;
        QWidget window;
        KitEnvironment::install(window, {{nullptr, clock}, [reduceMotion] { return reduceMotion; }});
        auto* inner = new QWidget(&window);
        auto* made = new PillButton("Dismiss", {}, [&] { ++clicks; }, inner);
        PillButton& button = *made;
        button.resize(button.sizeHint());
        const QPointF centre = QRectF(button.rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, button.mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &press);
        clock->advance(0.2);
        EXPECT_DOUBLE_EQ(button.feedback().scale(clock->now()), reduceMotion ? 1 : 0.97) << reduceMotion;
        EXPECT_DOUBLE_EQ(button.feedback().opacity(clock->now()), 0.92) << reduceMotion;
        QMouseEvent release(QEvent::MouseButtonRelease, centre, button.mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &release);
        EXPECT_EQ(clicks, 1);
        clock->advance(0.2);
        EXPECT_DOUBLE_EQ(button.feedback().scale(clock->now()), 1);
    }
}

// The toolkit blocks a click's release from choosing for a while after the list opens, timed by when it handles the
// events. A program busy past that while keeps the list open for a quick click's release, by the window system's
// timestamps; a press held as long and let go over an item still chooses it.
TEST(SettingsKit, AMenuOpenedByAQuickClickStaysOpenHoweverLateTheProgramHandlesItsRelease) {
    ensureWidgetApp();
    std::vector<int> chosen;
    SettingsMenu menu("Trigger key", {"Ctrl+Super", "Left Alt", "Right Alt"}, 0, [&](int index) {
        chosen.push_back(index);
    });
    menu.show();
    const auto clickAndBeBusy = [&](quint64 pressed, quint64 released) {
        const QPoint centre = menu.rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, menu.mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        press.setTimestamp(pressed);
        QApplication::sendEvent(&menu, &press);
        // Busy past the toolkit's while before the release is handled.
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() <= 2 * QApplication::doubleClickInterval()) QCoreApplication::processEvents();
        QWidget* list = menu.view()->viewport();
        const QPoint item = menu.view()->visualRect(menu.model()->index(0, 0)).center();
        QMouseEvent release(QEvent::MouseButtonRelease, item, list->mapToGlobal(item), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        release.setTimestamp(released);
        QApplication::sendEvent(list, &release);
    };

    clickAndBeBusy(1000, 1060);
    EXPECT_TRUE(menu.view()->isVisible()) << "a quick click opens the list";
    EXPECT_TRUE(chosen.empty());
    menu.hidePopup();

    clickAndBeBusy(5000, 5000 + 2 * QApplication::doubleClickInterval());
    EXPECT_FALSE(menu.view()->isVisible());
    EXPECT_EQ(chosen, std::vector<int>{0}) << "the held press chose the item it was let go over";
}

// A title with "&" ("Start Spin & Flick") is shown, measured and read out as written: the "&" marks no keyboard
// accelerator, so a screen reader keeps it and no Alt key presses the button.
TEST(SettingsKit, APillButtonShowsAndReadsAnAmpersandInItsTitleAsWritten) {
    ensureWidgetApp();
    for (const QString& title : {QStringLiteral("Start Spin & Flick"), QStringLiteral("R&D"), QStringLiteral("A && B")}) {
        SCOPED_TRACE(title.toStdString());
        QWidget window;
        auto* made = new PillButton(title.toStdString(), {}, nullptr, &window);
        PillButton& button = *made;
        window.setPalette(WindowAppearance::palette(false));
        button.resize(button.sizeHint());
        window.resize(button.size());
        window.show();

        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&button);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->role(), QAccessible::Button);
        EXPECT_EQ(reader->text(QAccessible::Name), title);
        EXPECT_TRUE(QKeySequence::mnemonic(button.text()).isEmpty());

        // The ink of the title spans the title as written, not its marked-up text.
        QFont font = button.font();
        font.setPixelSize(12);
        font.setWeight(QFont::Medium);
        const QFontMetricsF metrics(font);
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        window.render(&image, {}, {}, QWidget::DrawChildren);
        int left = image.width();
        int right = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(x, y).lightness() < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        const double ink = right - left + 1;
        const double written = metrics.tightBoundingRect(title).width();
        EXPECT_NEAR(ink, written, 2);
        EXPECT_GT(std::abs(ink - metrics.tightBoundingRect(menuText(title)).width()), 4);
        EXPECT_NEAR(button.sizeHint().width() - 24, metrics.horizontalAdvance(title), 1);
    }
}

// The buttons of a dialog in the order GNOME's and KDE's put them: Cancel before the button that acts.
class CancelFirstStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonLayout) return QDialogButtonBox::GnomeLayout;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The app chooser works from the keyboard alone: Return chooses the highlighted app from the search field and
// from the list, Down moves from the field into the list, Esc chooses nothing.
TEST(SettingsKit, TheAppChooserChoosesFromTheKeyboard) {
    ensureWidgetApp();
    const QString style = QApplication::style()->name();
    QApplication::setStyle(new CancelFirstStyle(style));
    ManualClock clock;
    auto workspace = std::make_shared<sim::SimWorkspace>(std::make_shared<ManualScheduler>(clock));
    workspace->install({"org.gnome.Files", "Files", "", {}});
    workspace->install({"org.mozilla.firefox", "Firefox", "", {}});
    workspace->install({"org.gnome.Fractal", "Fractal", "", {}});
    workspace->install({"org.gnome.Maps", "Maps", "", {}});
    const struct {
        const char* what;
        QString typed;
        std::vector<Qt::Key> keys;
        std::optional<std::string> chosen;
    } cases[] = {
        {"Return alone", "", {Qt::Key_Return}, "org.gnome.Files"},
        {"a name, then Return", "fir", {Qt::Key_Return}, "org.mozilla.firefox"},
        {"a name, then Enter on the keypad", "map", {Qt::Key_Enter}, "org.gnome.Maps"},
        {"a name, Down and Return", "f", {Qt::Key_Down, Qt::Key_Return}, "org.gnome.Files"},
        {"a name, Down twice and Return", "f", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "org.mozilla.firefox"},
        {"Esc", "fir", {Qt::Key_Escape}, std::nullopt},
    };
    for (const auto& c : cases) {
        QtAppChooser chooser(workspace, nullptr);
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            // Each key goes where the dialog's keyboard focus is, as typing would.
            const auto press = [dialog](int key, const QString& text = {}) {
                QWidget* focused = dialog->focusWidget() ? dialog->focusWidget() : dialog;
                QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
                QCoreApplication::sendEvent(focused, &event);
            };
            for (const QChar letter : c.typed) press(letter.toUpper().unicode(), letter);
            for (const Qt::Key key : c.keys) press(key);
            if (dialog->isVisible()) dialog->reject(); // the keys left it open
        });
        EXPECT_EQ(chooser.chooseApp(), c.chosen) << c.what;
    }
    // Pictures of it with a search typed, in both schemes, to be looked at.
    for (const bool dark : {false, true}) {
        QApplication::setPalette(WindowAppearance::palette(dark));
        QtAppChooser chooser(workspace, nullptr);
        QTimer::singleShot(0, [dark] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->findChild<QLineEdit*>()->setText(QStringLiteral("f"));
            saveRender(*dialog, dark ? "app-chooser-dark" : "app-chooser-light");
            dialog->reject();
        });
        EXPECT_EQ(chooser.chooseApp(), std::nullopt);
    }
    QApplication::setPalette(WindowAppearance::palette(false));
    QApplication::setStyle(style);
}

} // namespace
} // namespace orvane
