/*
 * Holds the fixed catalog of built-in Actions, searches it and turns its entries into Ring slices.
 * The entry list and its folded search texts are each built on first use and then kept. Search
 * walks the two side by side by index, so both must keep the same order and length. Slices refer
 * back to the catalog by entry id, while the slice's own id may differ.
 */
#include "Core/Actions/Catalog/ActionLibrary.hpp"

#include "Base/Support/Text.hpp"

#include <algorithm>
#include <stdexcept>

namespace orvane {
namespace {

using C = ActionLibrary::Category;

// List order is also the order of search results. An id is what lookups match and what a slice's
// action carries, so renaming one breaks callers that still use the old id, including the snap ids
// named in `windowSnapGroup`.
std::vector<ActionLibrary::Entry> makeActionEntries() {
    const std::optional<std::string> none;
    return {
        {"darkMode", "Dark Mode", "moon", C::appearance, {"light", "theme", "appearance", "night"}, false, none},
        {"dockAutohide", "Panel Hiding", "dock.rectangle", C::appearance, {"panel", "dock", "autohide", "hide", "show"},
         false, none},
        {"nightShift", "Night Light", "moon.haze", C::display, {"warm", "blue light", "color temperature"}, false,
         none},
        {"trueTone", "True Tone", "circle.lefthalf.filled", C::display, {"white balance", "ambient", "color"}, false,
         none},
        {"micMute", "Mic mute", "mic.slash", C::soundPower, {"microphone", "mute", "input", "call"}, false, none},
        {"outputMute", "Mute Sound", "speaker.slash", C::soundPower, {"volume", "mute", "silence", "audio"}, false,
         none},
        {"lockScreen", "Lock Screen", "lock", C::soundPower, {"lock", "away", "security", "sleep"}, false, none},
        {"missionControl", "Overview", "rectangle.3.group", C::windows, {"spaces", "expose", "workspaces", "desktops"},
         false, none},
        {"appExpose", "App Windows", "macwindow.on.rectangle", C::windows, {"app windows", "overview", "expose"},
         false, none},
        {"hideOthers", "Hide Others", "eye.slash", C::windows, {"hide", "focus", "declutter", "apps"}, false, none},
        {"snapLeft", "Left Half", "rectangle.lefthalf.filled", C::windows, {"snap", "tile", "window", "split"}, false,
         none},
        {"snapRight", "Right Half", "rectangle.righthalf.filled", C::windows, {"snap", "tile", "window", "split"},
         false, none},
        {"snapMaximize", "Maximize", "rectangle.fill", C::windows, {"snap", "fill", "full", "window", "zoom"}, false,
         none},
        {"snapCenter", "Center", "rectangle.center.inset.filled", C::windows, {"snap", "middle", "window"}, false,
         none},
        {"hiddenFiles", "Hidden Files", "eye", C::files, {"dotfiles", "show hidden", "file manager", "invisible"},
         false, none},
        {"emptyTrash", "Empty Trash", "trash", C::files, {"delete", "bin", "clean", "file manager"}, true, none},
        {"newTab", "New Tab", "plus.square.on.square", C::browser, {"tab", "open", "browser"}, false, none},
        {"closeTab", "Close Tab", "xmark.square", C::browser, {"tab", "close", "browser"}, false, none},
        {"reopenTab", "Reopen Tab", "arrow.uturn.left.square", C::browser, {"tab", "restore", "undo close", "browser"},
         false, none},
        {"playPause", "Play/Pause", "playpause", C::media, {"play", "pause", "music", "media", "resume"}, false, none},
        {"nextTrack", "Next", "forward.end", C::media, {"skip", "next track", "song", "media"}, false, none},
        {"previousTrack", "Previous", "backward.end", C::media, {"back", "previous track", "song", "media"}, false,
         none},
        {"screenshot", "Screenshot", "camera.viewfinder", C::focus, {"capture", "screen", "record", "grab"}, false,
         none},
        {"notificationCenter", "Notification List", "bell", C::focus, {"notifications", "widgets", "alerts"}, false,
         none},
        {"pickColor", "Pick Color", "eyedropper", C::display, {"hex", "pixel", "loupe"}, false, none},
        {"grabText", "Grab Text", "text.viewfinder", C::files, {"screen", "ocr", "copy"}, false,
         "Capture the region you select"},
        {"cleanMode", "Clean Mode", "sparkles", C::focus, {"wipe", "keyboard", "lock"}, false, none},
        {"plainPaste", "Paste as Plain Text", "doc.plaintext", C::files, {"clipboard"}, false, none},
        {"hideDesktop", "Hide Desktop Icons", "desktopcomputer", C::appearance, {}, false, none},
        {"ejectExternal", "Eject External Drives", "eject", C::files, {}, true, none},
        {"panicMute", "Panic Mute", "speaker.slash.circle", C::soundPower, {"microphone", "silence"}, false, none},
    };
}

// Every entry's title, category title and keywords, folded once for search.
const std::vector<std::vector<std::string>>& foldedSearchTexts() {
    // Built from `entries()` in its own order, so position i here describes entry i there. The
    // title and category title go in with the keywords, which makes all three equal in a search.
    static const auto texts = [] {
        std::vector<std::vector<std::string>> all;
        for (const auto& entry : ActionLibrary::entries()) {
            std::vector<std::string> folded{text::folded(entry.title), text::folded(title(entry.category))};
            for (const auto& keyword : entry.keywords) folded.push_back(text::folded(keyword));
            all.push_back(std::move(folded));
        }
        return all;
    }();
    return texts;
}

} // namespace

const std::vector<ActionLibrary::Entry>& ActionLibrary::entries() {
    // A function-local static is initialized once, even with concurrent first calls. The list is
    // const afterwards, so the references and pointers handed out from it stay valid until the
    // program shuts down.
    static const std::vector<Entry> all = makeActionEntries();
    return all;
}

// Matches the id exactly and returns a pointer into the shared list, which the caller must not
// delete; null when no entry has that id.
const ActionLibrary::Entry* ActionLibrary::entry(std::string_view id) {
    const auto& all = entries();
    const auto it = std::find_if(all.begin(), all.end(), [&](const Entry& e) { return e.id == id; });
    return it == all.end() ? nullptr : &*it;
}

// Every word of the query must occur in some text of the entry, but different words may match
// different texts. The words "mute" and "call" together find only micMute: other entries have
// "mute", yet none of those has "call". A query without words matches every entry, since `all_of`
// over nothing is true.
std::vector<ActionLibrary::Entry> ActionLibrary::search(std::string_view query) {
    std::vector<std::string> words = text::words(query);
    // Query words are folded the same way as the stored texts; without this the plain comparison
    // below would miss matches.
    for (auto& word : words) word = text::folded(word);
    const auto& all = entries();
    const auto& texts = foldedSearchTexts();
    std::vector<Entry> found;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool matches = std::all_of(words.begin(), words.end(), [&](const std::string& word) {
            // Matching is by substring, so "shot" finds "Screenshot".
            return std::any_of(texts[i].begin(), texts[i].end(),
                               [&](const std::string& t) { return t.find(word) != std::string::npos; });
        });
        if (matches) found.push_back(all[i]);
    }
    return found;
}

// Throws for an id the catalog lacks, so callers must pass a known one. Without `sliceID` the
// slice takes the entry's id; passing one lets the same Action appear in several slices with
// distinct ids.
RingSlice ActionLibrary::slice(std::string_view id, std::optional<std::string> sliceID) {
    const Entry* found = entry(id);
    if (!found) throw std::invalid_argument("No catalog Action \"" + std::string(id) + "\".");
    RingSlice slice;
    slice.id = sliceID.value_or(found->id);
    slice.title = found->title;
    slice.symbol = found->symbol;
    // The action keeps the catalog id even when the slice has another, so what runs does not
    // depend on `sliceID`.
    slice.kind = RingSlice::Kind::action(RingAction::system(found->id));
    return slice;
}

// Child ids are derived from the group's: "snap" gives "snap.left", "snap.right", "snap.maximize"
// and "snap.center". Groups with different ids therefore do not share child ids.
RingSlice ActionLibrary::windowSnapGroup(const std::string& id) {
    RingSlice group;
    group.id = id;
    group.title = "Snap Window";
    group.symbol = "rectangle.split.2x1";
    group.kind = RingSlice::Kind::group({slice("snapLeft", id + ".left"), slice("snapRight", id + ".right"),
                                         slice("snapMaximize", id + ".maximize"),
                                         slice("snapCenter", id + ".center")});
    return group;
}

// These strings are separate from the display titles, so "Sound & Power" can be reworded without
// changing "soundPower". A value outside the enum gives an empty view.
std::string_view rawValue(ActionLibrary::Category value) {
    switch (value) {
    case C::appearance: return "appearance";
    case C::display: return "display";
    case C::soundPower: return "soundPower";
    case C::windows: return "windows";
    case C::files: return "files";
    case C::browser: return "browser";
    case C::media: return "media";
    case C::focus: return "focus";
    }
    return {};
}

std::optional<ActionLibrary::Category> actionCategoryFromRaw(std::string_view raw) {
    return enumFromRaw<ActionLibrary::Category>(raw);
}

// These titles also feed the search texts, so rewording one changes which queries find the entries
// of that category.
std::string_view title(ActionLibrary::Category value) {
    switch (value) {
    case C::appearance: return "Appearance";
    case C::display: return "Display";
    case C::soundPower: return "Sound & Power";
    case C::windows: return "Windows";
    case C::files: return "Files";
    case C::browser: return "Browser";
    case C::media: return "Media";
    case C::focus: return "Focus";
    }
    return {};
}

} // namespace orvane
