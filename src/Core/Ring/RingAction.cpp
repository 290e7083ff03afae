/*
 * Checks whether an Action may run and converts Actions to and from JSON. isValid and toJson visit
 * the variant, so a new alternative does not compile until both handle it, while fromJson picks
 * the case by name in a chain of ifs that ends in menu. Decoding checks names and JSON kinds but
 * does not call isValid, so a decoded Action can still break the rules below and has to be
 * validated separately. The payload keys written by toJson must match the ones fromJson reads.
 */
#include "Core/Ring/RingAction.hpp"
#include "Base/Support/Overloaded.hpp"

#include "Base/Support/Text.hpp"
#include "Core/Knob/Catalog/KnobLibrary.hpp"
#include "Core/Ring/UrlReference.hpp"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// The names handed to json::unionCase for decoding. They must equal the strings in toJson, and a
// name added here without its own branch in fromJson would be read as a menu.
constexpr std::array<const char*, 8> kActionCaseNames{"system", "keystroke", "app",  "shortcut",
                                                "folder", "link",      "scene", "menu"};

// The ASCII ranges are spelled out so that the locale plays no part and the bytes of a multi-byte
// UTF-8 character fail.
bool isIdentifierCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// True for empty text, so callers need their own check for emptiness.
bool onlyIdentifierCharacters(std::string_view s) {
    return std::all_of(s.begin(), s.end(), isIdentifierCharacter);
}

// With a limit of 64, a text of 35 two-byte letters takes 70 bytes, so it goes on to the grapheme
// count and passes with 35.
bool lengthAtMost(std::string_view s, std::size_t limit) {
    // A character takes at least one byte, so short text needs no counting.
    return s.size() <= limit || text::graphemeCount(s) <= limit;
}

bool contains(std::string_view s, char c) {
    return s.find(c) != std::string_view::npos;
}

std::string lowercasedAscii(std::string s) {
    for (auto& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

bool validSystem(const std::string& id) {
    return !id.empty() && lengthAtMost(id, 64) && onlyIdentifierCharacters(id);
}

bool validApp(const std::string& bundleID) {
    // The search for a dot also turns away an empty string, and it has to run before front() and
    // back(), which need at least one character. "com.example" passes; "com." does not.
    return lengthAtMost(bundleID, 255) && contains(bundleID, '.') && bundleID.front() != '.' &&
           bundleID.back() != '.' && onlyIdentifierCharacters(bundleID);
}

bool validShortcut(const std::string& name) {
    // Trimming serves this test alone: a name of nothing but spaces and tabs counts as empty, but
    // the length limit applies to the untrimmed name.
    return !text::trimmedSpacesAndTabs(name).empty() && lengthAtMost(name, 255) &&
           !text::containsControlOrFormat(name);
}

// Judges the text of the path without touching the disk: it must be absolute and have no ".."
// component.
bool validFolder(const std::string& path) {
    if (path.empty() || path.front() != '/' || !lengthAtMost(path, 1024) || contains(path, '\0')) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        // Compares whole components, so "/a/../b" is refused while "/a..b" passes. Without a
        // further slash, substr takes all that is left, which catches a ".." at the end too.
        if (rest.substr(0, slash) == "..") return false;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return true;
}

bool validLink(const std::string& link) {
    if (!lengthAtMost(link, 2048) || text::containsWhiteSpace(link)) return false;
    const auto url = UrlReference::parse(link);
    if (!url) return false;
    // Lowercased first because schemes ignore case: "JavaScript" must match the blocked
    // "javascript".
    const auto scheme = lowercasedAscii(url->scheme);
    const auto& blocked = RingAction::blockedLinkSchemes;
    if (std::find(blocked.begin(), blocked.end(), scheme) != blocked.end()) return false;
    if (scheme == "http" || scheme == "https") return url->host && !url->host->empty();
    // Other schemes need something after the colon. "mailto:" has 7 characters, not more than 6 +
    // 1, and fails; "mailto:a" has 8 and passes.
    return text::graphemeCount(link) > text::graphemeCount(scheme) + 1;
}

bool validSceneStep(const SceneStep& step) {
    if (const auto* action = step.asAction()) {
        const auto& ids = RingAction::sceneActionIDs;
        return std::find(ids.begin(), ids.end(), action->id) != ids.end();
    }
    // A step that is not an action is a level here, hence the direct dereference.
    const auto& level = *step.asLevel();
    const auto& ids = RingAction::sceneKnobIDs;
    if (std::find(ids.begin(), ids.end(), level.knobID) == ids.end()) return false;
    const auto* entry = KnobLibrary::entry(level.knobID);
    if (!entry) return false;
    const auto& knob = entry->knob;
    // Written so that a NaN value fails every comparison.
    if (!(level.value >= knob.range().lower && level.value <= knob.range().upper)) return false;
    // The value must lie a whole number of steps above the lower bound, compared exactly. With a
    // lower bound of 0 and a step of 5, 15 gives 3 and passes, while 17 gives 3.4 and fails.
    const double detents = (level.value - knob.range().lower) / knob.step();
    return detents == std::round(detents);
}

bool validScene(const std::vector<SceneStep>& steps) {
    // The emptiness test is needed because all_of is true for an empty list.
    return !steps.empty() && steps.size() <= 4 && std::all_of(steps.begin(), steps.end(), validSceneStep);
}

bool validMenu(const RingAction::Menu& menu) {
    // Two entries are the least that name a command: a top-level title and an item beneath it.
    if (!validApp(menu.bundleID) || menu.path.size() < 2 || menu.path.size() > 8) return false;
    return std::all_of(menu.path.begin(), menu.path.end(), [](const std::string& item) {
        return !item.empty() && lengthAtMost(item, 160) && !contains(item, '\0');
    });
}

} // namespace

bool RingAction::isValid() const {
    return std::visit(Overloaded{
                          [](const System& a) { return validSystem(a.id); },
                          [](const Keystroke& a) { return a.chord.isValid(); },
                          [](const App& a) { return validApp(a.bundleID); },
                          [](const Shortcut& a) { return validShortcut(a.name); },
                          [](const Folder& a) { return validFolder(a.path); },
                          [](const Link& a) { return validLink(a.url); },
                          [](const Scene& a) { return validScene(a.steps); },
                          [](const Menu& a) { return validMenu(a); },
                      },
                      value_);
}

json::Json RingAction::toJson() const {
    return std::visit(Overloaded{
                          [](const System& a) { return json::unionValue("system", {{"_0", a.id}}); },
                          [](const Keystroke& a) { return json::unionValue("keystroke", {{"_0", a.chord.toJson()}}); },
                          [](const App& a) { return json::unionValue("app", {{"bundleID", a.bundleID}}); },
                          [](const Shortcut& a) { return json::unionValue("shortcut", {{"name", a.name}}); },
                          [](const Folder& a) { return json::unionValue("folder", {{"path", a.path}}); },
                          [](const Link& a) { return json::unionValue("link", {{"_0", a.url}}); },
                          [](const Scene& a) {
                              // Starting from an explicit array makes a scene without steps encode
                              // as an empty array, the kind fromJson demands.
                              auto steps = json::Json::array();
                              for (const auto& step : a.steps) steps.push_back(step.toJson());
                              return json::unionValue("scene", {{"_0", steps}});
                          },
                          [](const Menu& a) {
                              return json::unionValue("menu", {{"bundleID", a.bundleID}, {"path", a.path}});
                          },
                      },
                      value_);
}

RingAction RingAction::fromJson(const json::Json& value) {
    const auto [name, payload] = json::unionCase(value, kActionCaseNames);
    const auto& p = *payload;
    if (name == "system") return system(json::requiredString(p, "_0"));
    if (name == "keystroke") return keystroke(json::member(p, "_0", KeyChord::fromJson));
    if (name == "app") return app(json::requiredString(p, "bundleID"));
    if (name == "shortcut") return shortcut(json::requiredString(p, "name"));
    if (name == "folder") return folder(json::requiredString(p, "path"));
    if (name == "link") return link(json::requiredString(p, "_0"));
    if (name == "scene") {
        const auto& list = json::required(p, "_0");
        // Tested before the loop so that a wrong kind ends in a decoding error instead of being
        // iterated.
        if (!list.is_array()) json::throwWrongKind("an array", list, "_0");
        std::vector<SceneStep> steps;
        for (const auto& step : list) steps.push_back(SceneStep::fromJson(step));
        return scene(std::move(steps));
    }
    // Reached for menu, the one listed name without a test above.
    const auto& items = json::required(p, "path");
    if (!items.is_array()) json::throwWrongKind("an array", items, "path");
    std::vector<std::string> path;
    for (const auto& item : items) path.push_back(json::asString(item, "path"));
    return menu(json::requiredString(p, "bundleID"), std::move(path));
}

} // namespace orvane
