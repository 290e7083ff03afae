/*
 * Checks the way from a key's position code to the text shown for it. The code is mapped to an
 * evdev code, a keymap compiled from keyboard names or taken from an X server gives the character,
 * and KeyChord turns that into a label. The tests share no state; those that need the keyboard
 * data or an X server skip without them.
 */
#include "Base/Support/Log.hpp"
#include "Core/Ring/KeyChord.hpp"
#include "Platform/Linux/Keyboard/EvdevKeyCodes.hpp"
#include "Platform/Linux/Keyboard/KeyboardNames.hpp"
#include "Platform/Linux/Keyboard/X11KeyboardLayout.hpp"
#include "Platform/Linux/Keyboard/XkbKeyboardLayout.hpp"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

// After the test framework: X11's headers define macros (None, Bool) that clash with its names.
#include "Support/HelperProcess.hpp"
#include "Support/Patience.hpp"
#include "Support/TestXServer.hpp"
#include <X11/XKBlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace orvane::linux_platform {
namespace {

TEST(EvdevKeyCodes, MapsPositionsBothWays) {
    EXPECT_EQ(evdevKeyCode(0), KEY_A);
    EXPECT_EQ(evdevKeyCode(49), KEY_SPACE);
    EXPECT_EQ(evdevKeyCode(53), KEY_ESC);
    EXPECT_EQ(evdevKeyCode(55), KEY_LEFTMETA);
    EXPECT_EQ(evdevKeyCode(123), KEY_LEFT);
    // No key has this code, and 200 lies beyond the 128 codes walked below; both give no value
    // instead of a default key.
    EXPECT_EQ(evdevKeyCode(52), std::nullopt);
    EXPECT_EQ(evdevKeyCode(200), std::nullopt);
    // Each code that maps must come back as itself, so no two codes may share one evdev key.
    for (std::uint16_t code = 0; code < 128; ++code) {
        if (const auto evdev = evdevKeyCode(code)) {
            EXPECT_EQ(keyCodeFromEvdev(*evdev), code) << code;
        }
    }
    EXPECT_EQ(keyCodeFromEvdev(KEY_POWER), std::nullopt);
}

TEST(KeyboardNames, ReadsShellStyleAssignments) {
    const auto names = KeyboardNames::parse(R"(# KEYBOARD CONFIGURATION FILE
XKBMODEL="pc105"
XKBLAYOUT='de,us'
 XKBVARIANT=nodeadkeys # the second group has none
export XKBOPTIONS="grp:alt_shift_toggle"
BACKSPACE="guess"
)");
    // The fields are rules, model, layout, variant and options. Rules stay empty because nothing
    // in the text sets them; quotes of either kind, a leading blank, `export` and a trailing
    // comment are all dropped, and BACKSPACE is passed over.
    EXPECT_EQ(names, (KeyboardNames{"", "pc105", "de,us", "nodeadkeys", "grp:alt_shift_toggle"}));
    // Lines without a name or without an equals sign are skipped, leaving every field empty.
    EXPECT_EQ(KeyboardNames::parse("garbage\n=\nXKBLAYOUT\n"), KeyboardNames{});
    EXPECT_EQ(KeyboardNames::fromSystem({"/nonexistent/keyboard"}), KeyboardNames{});
}

bool haveKeyboardData() {
    // The file of the US layout stands for the whole set of data.
    return std::filesystem::exists("/usr/share/X11/xkb/symbols/us");
}

TEST(XkbKeyboardLayout, NamesKeysOfTheCompiledLayout) {
    if (!haveKeyboardData()) GTEST_SKIP() << "xkb-data is not installed";
    XkbKeyboardLayout us(KeyboardNames{"evdev", "pc105", "us", "", ""});
    ASSERT_TRUE(us.loaded());
    EXPECT_EQ(us.keyText(0), "a");
    EXPECT_EQ(us.keyText(27), "-");
    EXPECT_EQ(us.keyText(82), "0");     // keypad 0
    EXPECT_EQ(us.keyText(36), std::nullopt); // Return types a control character
    EXPECT_EQ(us.keyText(122), std::nullopt); // F1 types nothing
    EXPECT_EQ(us.keyText(52), std::nullopt);  // no such key
    // Code 6 types "z", the label shows it as a capital, and the command modifier reads as Ctrl.
    EXPECT_EQ((KeyChord{6, KeyChord::Modifiers::command}.displayText(&us)), "Ctrl+Z");

    XkbKeyboardLayout german(KeyboardNames{"evdev", "pc105", "de", "", ""});
    ASSERT_TRUE(german.loaded());
    EXPECT_EQ(german.keyText(6), "y"); // Z and Y trade places
    EXPECT_EQ(german.keyText(27), "ß");
    EXPECT_EQ(german.keyText(24), "´"); // a dead key shows its accent
    // The label is in capitals, and the capital form of "ß" is two letters, so one key can give a
    // longer name.
    EXPECT_EQ(KeyChord::keyName(27, &german), "SS");
}

TEST(XkbKeyboardLayout, UnknownLayoutAnswersNothing) {
    if (!haveKeyboardData()) GTEST_SKIP() << "xkb-data is not installed";
    ScopedLogCapture log;
    XkbKeyboardLayout broken(KeyboardNames{"evdev", "pc105", "no-such-layout", "", ""});
    EXPECT_FALSE(broken.loaded());
    EXPECT_EQ(broken.keyText(0), std::nullopt);
    // Without a text from the layout the label falls back to the code's number.
    EXPECT_EQ(KeyChord::keyName(0, &broken), "Key 0");
    EXPECT_TRUE(log.contains("Orvane: keyboard layout unavailable"));
}

// The server's notices travel on their own: asks again until `done` holds, as long as the machine needs.
template <class Done>
bool eventually(Done done) {
    return testing::waitUntil(done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
}

TEST(X11KeyboardLayout, FollowsTheSessionsKeymapAndLayoutGroup) {
    if (!haveKeyboardData()) GTEST_SKIP() << "xkb-data is not installed";
    testing::TestXServer server(false);
    if (!server.problem().empty()) GTEST_SKIP() << server.problem();
    auto layout = X11KeyboardLayout::connect(server.display().c_str());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->keyText(6), "z");
    EXPECT_EQ(layout->keyText(82), "0"); // keypad 0, Num Lock or not

    // Another client changes the keymap, as in a real session. Of the two groups, German comes
    // first, so code 6 turns from "z" to "y".
    ASSERT_TRUE(testing::runHelper({"setxkbmap", "-display", server.display(), "-layout", "de,us"}))
        << "setxkbmap (x11-xkb-utils) must be installed";
    EXPECT_TRUE(eventually([&] { return layout->keyText(6) == "y"; })) << "the new keymap is read";
    EXPECT_EQ(layout->keyText(27), "ß");

    Display* display = server.connect();
    ASSERT_NE(display, nullptr);
    // Groups count from 0, so 1 is the "us" of "de,us", where code 6 types "z" again.
    XkbLockGroup(display, XkbUseCoreKbd, 1);
    // Xlib only buffers the request; XSync sends it and waits until the server has handled it.
    XSync(display, False);
    EXPECT_TRUE(eventually([&] { return layout->keyText(6) == "z"; })) << "the second group is followed";
    XkbLockGroup(display, XkbUseCoreKbd, 0);
    XSync(display, False);
    EXPECT_TRUE(eventually([&] { return layout->keyText(6) == "y"; }));
    XCloseDisplay(display);
}

TEST(X11KeyboardLayout, NoDisplayMeansNoSessionLayout) {
    // A display that can't be opened gives a null pointer, which callers have to check for.
    EXPECT_EQ(X11KeyboardLayout::connect("unix:65534"), nullptr);
}

} // namespace
} // namespace orvane::linux_platform
