/*
 * Checks the actions a ring slot can carry: what isValid accepts for each kind, and how each is
 * written to and read from JSON. Building an action never judges its content, so the tests can
 * create bad ones freely and then ask isValid about them. The validity tests feed tables to one
 * shared runner, often with a pair of rows just inside and just outside a limit. The JSON tests
 * compare against literal text and cover both directions.
 */
#include "Core/Ring/RingAction.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

using M = KeyChord::Modifiers;

// Counts pieces, not bytes, so a character of several bytes can be repeated whole to test limits
// that count characters.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string s;
    for (std::size_t i = 0; i < times; ++i) s += piece;
    return s;
}

struct ValidityCase {
    const char* name;
    RingAction action;
    bool valid;
};

// EXPECT lets the loop go on after a failure, so one run reports each wrong row by its name.
void expectValidity(const std::vector<ValidityCase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(c.action.isValid(), c.valid) << c.name;
}

// A system identifier may have 1 to 64 characters and no spaces or accented letters. Whether the
// catalog knows it is not asked, so not.in-catalog_1 passes. A keystroke follows the rules of its
// chord, which rule out a modifier key such as 56 and negative modifiers.
TEST(RingActionValidity, SystemAndKeystroke) {
    expectValidity({
        {"catalog id", RingAction::system("darkMode"), true},
        {"unknown but well formed", RingAction::system("not.in-catalog_1"), true},
        {"empty", RingAction::system(""), false},
        {"space", RingAction::system("dark Mode"), false},
        {"64 letters", RingAction::system(repeated("a", 64)), true},
        {"65 letters", RingAction::system(repeated("a", 65)), false},
        {"non-ASCII", RingAction::system("dunkelModus\xC3\xA9"), false},
        {"valid chord", RingAction::keystroke({17, M::command}), true},
        {"modifier key", RingAction::keystroke({56, M{}}), false},
        {"negative modifiers", RingAction::keystroke({17, M{-1}}), false},
    });
}

// An app identifier needs a dot inside it but none at either end, although two in a row are
// accepted. The limit is 255 characters: "a." and 253 letters pass, and one letter more fails. A
// menu action applies the same rule to its app.
TEST(RingActionValidity, AppAndMenu) {
    // A menu path holds two to eight items, none of them empty and none longer than 160
    // characters. The count is in characters: 160 two-byte letters make 320 bytes and pass, while
    // 161 plain letters fail. For the NUL row the length 3 is passed explicitly, because a string
    // built from the bare literal would end at the NUL.
    const std::vector<std::string> path{"File", "New Window"};
    expectValidity({
        {"reverse DNS", RingAction::app("com.example.Editor-2_beta"), true},
        {"two dots in a row", RingAction::app("com..example"), true},
        {"no dot", RingAction::app("Finder"), false},
        {"leading dot", RingAction::app(".com.example"), false},
        {"trailing dot", RingAction::app("com.example."), false},
        {"accented letter", RingAction::app("com.exampl\xC3\xA9"), false},
        {"empty", RingAction::app(""), false},
        {"255 characters", RingAction::app("a." + repeated("b", 253)), true},
        {"256 characters", RingAction::app("a." + repeated("b", 254)), false},
        {"menu of two", RingAction::menu("com.example.app", path), true},
        {"menu with a bad app", RingAction::menu("example", path), false},
        {"menu of one", RingAction::menu("com.example.app", {"File"}), false},
        {"menu of eight", RingAction::menu("com.example.app", std::vector<std::string>(8, "Item")), true},
        {"menu of nine", RingAction::menu("com.example.app", std::vector<std::string>(9, "Item")), false},
        {"empty item", RingAction::menu("com.example.app", {"File", ""}), false},
        {"160-character item", RingAction::menu("com.example.app", {"File", repeated("\xC3\xA9", 160)}), true},
        {"161-character item", RingAction::menu("com.example.app", {"File", repeated("x", 161)}), false},
        {"NUL in item", RingAction::menu("com.example.app", {"File", std::string("a\0b", 3)}), false},
    });
}

// Something other than spaces has to remain, and no-break spaces count as spaces; spaces around a
// word are fine. Line breaks, tabs and the zero-width space are refused. The limit of 255 counts
// characters as a reader sees them: a thumbs-up with a skin tone is two code points and eight
// bytes, yet 255 of them, 2040 bytes in all, still pass.
TEST(RingActionValidity, ShortcutNames) {
    expectValidity({
        {"plain", RingAction::shortcut("Morning Routine"), true},
        {"spaces around words", RingAction::shortcut("  Morning  "), true},
        {"only spaces", RingAction::shortcut("   "), false},
        {"only no-break spaces", RingAction::shortcut("\xC2\xA0\xC2\xA0"), false},
        {"line break", RingAction::shortcut("Morning\nRoutine"), false},
        {"tab at the end", RingAction::shortcut("Morning\t"), false},
        {"zero-width space", RingAction::shortcut("Morn\xE2\x80\x8Bing"), false},
        {"255 characters", RingAction::shortcut(repeated("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 255)), true},
        {"256 characters", RingAction::shortcut(repeated("x", 256)), false},
    });
}

// A path has to start with a slash; a tilde is not expanded. A piece that is exactly two dots is
// refused, even at the end, because it steps back up the tree, while ..hidden and three dots are
// ordinary names. Single dots and doubled slashes are let through. The leading slash counts toward
// the 1024 characters, so it leaves room for 1023 more.
TEST(RingActionValidity, FolderPaths) {
    expectValidity({
        {"root", RingAction::folder("/"), true},
        {"absolute", RingAction::folder("/home/me/Documents/"), true},
        {"tilde", RingAction::folder("~/Documents"), false},
        {"relative", RingAction::folder("Documents"), false},
        {"empty", RingAction::folder(""), false},
        {"parent piece", RingAction::folder("/home/../etc"), false},
        {"trailing parent piece", RingAction::folder("/home/.."), false},
        {"two dots then letters", RingAction::folder("/home/..hidden"), true},
        {"three dots", RingAction::folder("/home/..."), true},
        {"single dots and doubled slashes", RingAction::folder("/home/./me//x"), true},
        {"NUL", RingAction::folder(std::string("/home/a\0b", 9)), false},
        {"1024 characters", RingAction::folder("/" + repeated("a", 1023)), true},
        {"1025 characters", RingAction::folder("/" + repeated("a", 1024)), false},
    });
}

TEST(RingActionValidity, Links) {
    expectValidity({
        {"https", RingAction::link("https://example.com/a?b=c#d"), true},
        {"upper-case web scheme", RingAction::link("HTTPS://example.com"), true},
        {"port and user", RingAction::link("http://me@example.com:8080/"), true},
        {"IPv6 host", RingAction::link("http://[::1]:80/"), true},
        {"no host", RingAction::link("https://"), false},
        {"no host, capitals", RingAction::link("HtTpS://"), false},
        {"no authority", RingAction::link("https:example.com"), false},
        {"javascript in capitals", RingAction::link("JAVASCRIPT:alert(1)"), false},
        {"file", RingAction::link("file:///etc/passwd"), false},
        {"data", RingAction::link("data:text/html,hi"), false},
        {"mailto", RingAction::link("mailto:me@example.com"), true},
        {"one character after the colon", RingAction::link("x-app:a"), true},
        {"nothing after the colon", RingAction::link("mailto:"), false},
        {"space", RingAction::link("https://example.com/a b"), false},
        {"em space", RingAction::link("https://example.com/\xE2\x80\x83"), false},
        {"no scheme", RingAction::link("example.com"), false},
        {"bad scheme", RingAction::link("1http://example.com"), false},
        {"non-numeric port", RingAction::link("http://example.com:eighty/"), false},
        {"broken escape", RingAction::link("https://example.com/%zz"), false},
        {"quote", RingAction::link("https://example.com/\"x"), false},
        {"control character", RingAction::link(std::string("https://a.com/\x01", 15)), false},
        {"2048 characters", RingAction::link("https://example.com/" + repeated("a", 2028)), true},
        {"2049 characters", RingAction::link("https://example.com/" + repeated("a", 2029)), false},
    });
}

// A scene has one to four steps, and the same step may appear more than once. Each step has to
// pass on its own, and its action or knob must be one that scenes allow: darkMode is a valid
// system action but not a valid scene step.
TEST(RingActionValidity, Scenes) {
    const auto micMute = SceneStep::action("micMute");
    // A level has to be a value at which its knob can stop. Volume takes 40 but neither 40.5 nor
    // 101, brightness reaches below zero to -80, and windowScale moves in steps of 20, so 80 fits
    // and 70 does not. NaN and infinity fit no grid and fail as well.
    expectValidity({
        {"no steps", RingAction::scene({}), false},
        {"one step", RingAction::scene({micMute}), true},
        {"four steps", RingAction::scene({micMute, micMute, micMute, micMute}), true},
        {"five steps", RingAction::scene({micMute, micMute, micMute, micMute, micMute}), false},
        {"action outside the scene list", RingAction::scene({SceneStep::action("darkMode")}), false},
        {"case matters", RingAction::scene({SceneStep::action("MicMute")}), false},
        {"volume on the grid", RingAction::scene({SceneStep::level("volume", 40)}), true},
        {"volume at the top", RingAction::scene({SceneStep::level("volume", 100)}), true},
        {"volume off the grid", RingAction::scene({SceneStep::level("volume", 40.5)}), false},
        {"volume above range", RingAction::scene({SceneStep::level("volume", 101)}), false},
        {"NaN level", RingAction::scene({SceneStep::level("volume", std::nan(""))}), false},
        {"infinite level", RingAction::scene({SceneStep::level("volume", INFINITY)}), false},
        {"brightness below zero", RingAction::scene({SceneStep::level("brightness", -80)}), true},
        {"window scale grid of 20", RingAction::scene({SceneStep::level("windowScale", 80)}), true},
        {"window scale between stops", RingAction::scene({SceneStep::level("windowScale", 70)}), false},
        {"Knob outside the scene list", RingAction::scene({SceneStep::level("tabs", 0)}), false},
        {"one bad step spoils the scene", RingAction::scene({micMute, SceneStep::action("darkMode")}), false},
    });
}

// The one member is named after the kind of action. Values without a label are stored under _0 and
// _1, the others under their label, such as bundleID or path.
TEST(RingActionJson, EncodesEachCaseAsOneMemberObject) {
    struct Case {
        RingAction action;
        const char* json;
    } cases[] = {
        {RingAction::system("darkMode"), R"({"system":{"_0":"darkMode"}})"},
        {RingAction::keystroke({123, M::command | M::option}),
         R"({"keystroke":{"_0":{"keyCode":123,"modifiers":5}}})"},
        {RingAction::app("com.example.app"), R"({"app":{"bundleID":"com.example.app"}})"},
        {RingAction::shortcut("Focus"), R"({"shortcut":{"name":"Focus"}})"},
        {RingAction::folder("/tmp"), R"({"folder":{"path":"/tmp"}})"},
        {RingAction::link("https://a.org"), R"({"link":{"_0":"https://a.org"}})"},
        {RingAction::scene({SceneStep::action("micMute"), SceneStep::level("volume", 25)}),
         R"({"scene":{"_0":[{"action":{"_0":"micMute"}},{"level":{"_0":"volume","_1":25}}]}})"},
        {RingAction::menu("com.example.app", {"File", "Save"}),
         R"({"menu":{"bundleID":"com.example.app","path":["File","Save"]}})"},
    };
    // Both directions are held against the same literal text. A plain round trip would still pass
    // if the encoder and the decoder changed their format together.
    for (const auto& c : cases) {
        EXPECT_EQ(c.action.toJson(), json::parse(c.json)) << c.json;
        EXPECT_EQ(RingAction::fromJson(json::parse(c.json)), c.action) << c.json;
    }
}

TEST(RingActionJson, NonFiniteSceneLevelCannotBeEncoded) {
    // JSON has no way to write NaN, so encoding throws instead of storing something else. The
    // scene can be built all the same, so toJson may throw for an action that isValid would have
    // refused.
    EXPECT_THROW(RingAction::scene({SceneStep::level("volume", std::nan(""))}).toJson(), json::EncodeError);
}

TEST(RingActionJson, DecodeRefusals) {
    // Only known kinds are counted: {} and the object with just other have none, and app together
    // with link makes two. Both counts lead to the same message.
    for (const char* text : {R"({})", R"({"app":{"bundleID":"a.b"},"link":{"_0":"https://a.org"}})",
                             R"({"other":{}})"}) {
        // Caught by hand because the message is compared too; ADD_FAILURE reports the case in
        // which nothing is thrown.
        try {
            RingAction::fromJson(json::parse(text));
            ADD_FAILURE() << text;
        } catch (const json::DecodeError& e) {
            EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.") << text;
        }
    }
    // Unknown members are skipped at both levels: extra is not counted as a second kind, and x
    // inside the app object is ignored.
    EXPECT_EQ(RingAction::fromJson(json::parse(R"({"app":{"bundleID":"a.b","x":1},"extra":{}})")),
              RingAction::app("a.b"));
    // With the kind settled, its content must have the right shape all the way down. One
    // non-string menu item, one empty scene step or a level without _1 refuses the whole action,
    // and so does key code 70000, which does not fit in 16 bits.
    for (const char* bad : {R"([])", R"({"app":{}})", R"({"app":{"bundleID":null}})", R"({"app":{"bundleID":3}})",
                            R"({"app":"a.b"})", R"({"scene":{"_0":{}}})", R"({"scene":{"_0":[{}]}})",
                            R"({"menu":{"bundleID":"a.b","path":["x",1]}})", R"({"menu":{"bundleID":"a.b"}})",
                            R"({"keystroke":{"_0":{"keyCode":70000,"modifiers":0}}})",
                            R"({"scene":{"_0":[{"level":{"_0":"volume"}}]}})"}) {
        EXPECT_THROW(RingAction::fromJson(json::parse(bad)), json::DecodeError) << bad;
    }
}

TEST(RingActionJson, DecodingDoesNotValidate) {
    // The tilde path has the right JSON shape, so it is read without an error; the rule about the
    // leading slash is applied by isValid alone. Code that loads an action has to ask for validity
    // itself.
    EXPECT_FALSE(RingAction::fromJson(json::parse(R"({"folder":{"path":"~/x"}})")).isValid());
}

} // namespace
} // namespace orvane
