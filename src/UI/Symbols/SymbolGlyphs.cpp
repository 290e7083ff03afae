/*
 * Translates symbol names into the ligatures of an icon font through one constant table, and back
 * again for typed names. Lookups by symbol name go through entryOf, a binary search that relies on
 * the table's order; only symbolNamed also scans the ligature column from the top. Views taken
 * from the table point at string literals and stay valid for the whole run. The one piece of state
 * that changes is the set of missing names in glyph, which has its own mutex.
 */
#include "UI/Symbols/SymbolGlyphs.hpp"

#include "Base/Support/Log.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace orvane {

namespace {

// A symbol name and its ligature.
using SymbolEntry = std::pair<std::string_view, std::string_view>;

// Sorted by symbol name with no name twice, so a lookup is a binary search; the build checks both.
constexpr SymbolEntry kSymbols[] = {
    {"airplayvideo", "airplay"},
    {"app", "apps"},
    {"app.badge", "app_registration"},
    {"arrow.clockwise", "refresh"},
    {"arrow.counterclockwise", "replay"},
    {"arrow.down.backward.circle", "arrow_circle_down"},
    {"arrow.down.circle", "arrow_circle_down"},
    {"arrow.left.to.line", "first_page"},
    {"arrow.right.circle", "arrow_circle_right"},
    {"arrow.right.to.line", "last_page"},
    {"arrow.triangle.2.circlepath", "sync"},
    {"arrow.triangle.swap", "swap_horiz"},
    {"arrow.up", "arrow_upward"},
    {"arrow.up.and.down", "swap_vert"},
    {"arrow.up.forward.circle", "arrow_circle_up"},
    {"arrow.up.left.and.arrow.down.right", "open_in_full"},
    {"arrow.uturn.backward", "undo"},
    {"arrow.uturn.forward", "redo"},
    {"arrow.uturn.left.square", "u_turn_left"},
    {"backward.end", "skip_previous"},
    {"backward.end.fill", "skip_previous"},
    {"battery.100", "battery_full"},
    {"bell", "notifications"},
    {"bell.fill", "notifications"},
    {"bell.slash.fill", "notifications_off"},
    {"bolt", "bolt"},
    {"bolt.fill", "bolt"},
    {"camera", "photo_camera"},
    {"camera.viewfinder", "center_focus_strong"},
    {"checkmark.circle", "check_circle_outline"},
    {"checkmark.circle.fill", "check_circle"},
    {"checkmark.seal.fill", "verified"},
    {"chevron.down", "expand_more"},
    {"chevron.left", "chevron_left"},
    {"chevron.left.forwardslash.chevron.right", "code"},
    {"chevron.up", "expand_less"},
    {"circle", "radio_button_unchecked"},
    {"circle.dotted", "radio_button_unchecked"},
    {"circle.fill", "circle"},
    {"circle.hexagongrid", "hive"},
    {"circle.lefthalf.filled", "contrast"},
    {"clock.arrow.circlepath", "history"},
    // A Linux keyboard has no Command key: its chords are drawn as keys, never as the Mac's looped square.
    {"command", "keyboard_alt"},
    {"computermouse", "mouse"},
    {"crop", "crop"},
    {"cup.and.saucer", "coffee"},
    {"cursorarrow", "mouse"},
    {"cursorarrow.click.2", "ads_click"},
    {"desktopcomputer", "desktop_windows"},
    {"dial.medium", "data_usage"},
    {"dial.medium.fill", "data_usage"},
    {"display", "monitor"},
    {"doc.fill", "insert_drive_file"},
    {"doc.on.clipboard", "content_paste"},
    {"doc.plaintext", "description"},
    {"doc.text.magnifyingglass", "find_in_page"},
    {"dock.rectangle", "call_to_action"},
    {"dot.radiowaves.left.and.right", "wifi_tethering"},
    {"drop", "water_drop"},
    {"eject", "eject"},
    {"ellipsis.circle", "pending"},
    {"exclamationmark.shield", "gpp_maybe"},
    {"exclamationmark.triangle", "warning_amber"},
    {"exclamationmark.triangle.fill", "warning"},
    {"externaldrive", "save"},
    {"eye", "visibility"},
    {"eye.fill", "visibility"},
    {"eye.slash", "visibility_off"},
    {"eyedropper", "colorize"},
    {"flame.fill", "local_fire_department"},
    {"folder", "folder_open"},
    {"folder.fill", "folder"},
    {"forward.end", "skip_next"},
    {"forward.end.fill", "skip_next"},
    {"gamecontroller", "sports_esports"},
    {"gauge.with.dots.needle.67percent", "speed"},
    {"gearshape", "settings"},
    {"gearshape.fill", "settings"},
    {"globe", "language"},
    {"goforward.5", "forward_5"},
    {"graduationcap", "school"},
    {"graduationcap.fill", "school"},
    {"hand.point.up.left", "touch_app"},
    {"hand.raised", "pan_tool"},
    {"hand.raised.circle.fill", "back_hand"},
    {"hand.raised.fill", "pan_tool"},
    {"hand.tap", "vibration"},
    {"hand.thumbsup", "thumb_up"},
    {"headphones", "headphones"},
    {"heart.fill", "favorite"},
    {"hifispeaker.2", "speaker"},
    {"internaldrive", "storage"},
    {"key.fill", "key"},
    {"keyboard", "keyboard"},
    {"keyboard.badge.ellipsis", "keyboard_hide"},
    {"lifepreserver", "support"},
    {"lifepreserver.fill", "support"},
    {"light.max", "brightness_high"},
    {"light.min", "brightness_low"},
    {"link", "link"},
    {"list.clipboard", "assignment"},
    {"lock", "lock"},
    {"lock.fill", "lock"},
    {"lock.shield", "security"},
    {"macwindow", "web_asset"},
    {"macwindow.on.rectangle", "filter_none"},
    {"magnifyingglass", "search"},
    {"menubar.rectangle", "web"},
    {"mic", "mic"},
    {"mic.fill", "mic"},
    {"mic.slash", "mic_off"},
    {"mic.slash.fill", "mic_off"},
    {"minus.circle", "remove_circle_outline"},
    {"moon", "dark_mode"},
    {"moon.fill", "dark_mode"},
    {"moon.haze", "nightlight"},
    {"moon.stars.fill", "nights_stay"},
    {"music.note", "music_note"},
    {"network", "language"},
    {"nosign", "block"},
    {"number", "tag"},
    {"paintbrush.pointed", "brush"},
    {"paintbrush.pointed.fill", "brush"},
    {"paintpalette", "palette"},
    {"pause.fill", "pause"},
    {"pin", "push_pin"},
    {"pin.fill", "push_pin"},
    {"play.circle", "play_circle_outline"},
    {"play.fill", "play_arrow"},
    {"play.rectangle", "smart_display"},
    {"playpause", "play_arrow"},
    {"playpause.fill", "play_circle"},
    {"plus", "add"},
    {"plus.circle", "add_circle_outline"},
    {"plus.magnifyingglass", "zoom_in"},
    {"plus.square.on.square", "library_add"},
    {"power", "power_settings_new"},
    {"questionmark", "question_mark"},
    {"rectangle.3.group", "view_carousel"},
    {"rectangle.center.inset.filled", "fit_screen"},
    {"rectangle.fill", "fullscreen"},
    {"rectangle.inset.bottomleft.filled", "picture_in_picture_alt"},
    {"rectangle.lefthalf.filled", "align_horizontal_left"},
    {"rectangle.lefthalf.inset.filled", "vertical_split"},
    {"rectangle.righthalf.filled", "align_horizontal_right"},
    {"rectangle.split.2x1", "vertical_split"},
    {"rectangle.stack", "layers"},
    {"safari", "explore"},
    {"scissors", "content_cut"},
    {"scope", "gps_fixed"},
    {"shippingbox", "inventory_2"},
    {"slider.horizontal.3", "tune"},
    {"slider.vertical.3", "tune"},
    {"sparkle", "auto_awesome"},
    {"sparkles", "auto_awesome"},
    {"speaker.slash", "volume_off"},
    {"speaker.slash.circle", "volume_mute"},
    {"speaker.slash.fill", "volume_off"},
    {"speaker.wave.2", "volume_up"},
    {"speaker.wave.2.fill", "volume_up"},
    {"square.2.layers.3d", "auto_awesome_motion"},
    {"square.3.layers.3d", "dynamic_feed"},
    {"square.dashed", "select_all"},
    {"square.grid.2x2", "grid_view"},
    {"star.fill", "star"},
    {"stopwatch.fill", "av_timer"},
    {"sun.haze", "wb_twilight"},
    {"sun.max", "wb_sunny"},
    {"sun.max.fill", "wb_sunny"},
    {"sun.min", "brightness_5"},
    {"sun.min.fill", "brightness_6"},
    {"terminal.fill", "terminal"},
    {"text.viewfinder", "document_scanner"},
    {"textformat", "text_fields"},
    {"timer", "timer"},
    {"trash", "delete"},
    {"trash.fill", "delete"},
    {"waveform", "graphic_eq"},
    {"waveform.circle", "multitrack_audio"},
    {"waveform.path", "graphic_eq"},
    {"wifi", "wifi"},
    {"xmark", "close"},
    {"xmark.circle.fill", "cancel"},
    {"xmark.square", "disabled_by_default"},
};

// Looks for a neighbouring pair whose left name is greater than or equal to the right one; finding
// none proves strict order. The order is by character code, so a dot comes before digits and
// letters: "eye.slash" belongs before "eyedropper", and "sparkle" before "sparkles". An entry put
// in the wrong place, or a name entered twice, stops the build.
static_assert(std::ranges::adjacent_find(kSymbols, std::ranges::greater_equal{}, &SymbolEntry::first) ==
                  std::ranges::end(kSymbols),
              "the symbol table must stay sorted by name, each name once");

// lower_bound gives the first name that is not less than the one sought, which for an absent name
// is just a neighbour: "bell.slash" lands on "bell.slash.fill", and the comparison turns that into
// null. The end is tested first, since a name past the last entry leaves nothing to read. Case
// counts here.
const SymbolEntry* entryOf(std::string_view symbol) {
    const auto* it = std::ranges::lower_bound(kSymbols, symbol, {}, &SymbolEntry::first);
    return it != std::ranges::end(kSymbols) && it->first == symbol ? it : nullptr;
}

} // namespace

// An unknown name gives nullopt and is not logged, so callers can probe for a symbol quietly;
// glyph is the variant that reports a miss.
std::optional<std::string_view> SymbolGlyphs::ligature(std::string_view symbol) {
    if (const SymbolEntry* entry = entryOf(symbol)) return entry->second;
    return std::nullopt;
}

bool SymbolGlyphs::contains(std::string_view symbol) { return ligature(symbol).has_value(); }

// Makes a readable name from the ligature: "camera.viewfinder" maps to "center_focus_strong" and
// is shown as "center focus strong". A name outside the table comes back unchanged.
std::string SymbolGlyphs::shownName(std::string_view symbol) {
    const SymbolEntry* entry = entryOf(symbol);
    if (!entry) return std::string(symbol);
    std::string shown(entry->second);
    std::ranges::replace(shown, '_', ' ');
    return shown;
}

// Tries the text as an exact symbol name first, then as a ligature in any case and with spaces for
// underscores. The order matters where a word is both: "circle" gives the symbol "circle", while
// "Circle" misses the first search and gives "circle.fill", whose ligature is "circle".
std::optional<std::string_view> SymbolGlyphs::symbolNamed(std::string_view typed) {
    // Returns the table's own copy of the name and not typed, whose characters may not outlive the
    // call.
    if (const SymbolEntry* entry = entryOf(typed)) return entry->first;
    std::string wanted(typed);
    // The cast matters for bytes above 127, such as those of UTF-8 letters: where char is signed
    // they are negative, and tolower is undefined for such values.
    for (char& c : wanted) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Ligatures are neither sorted nor unique, so this is a linear search and the first entry
    // wins. "Notifications" gives "bell", never "bell.fill", so a name from shownName need not
    // lead back to the symbol it was made from.
    const auto* it = std::ranges::find(kSymbols, std::string_view(wanted), &SymbolEntry::second);
    if (it == std::ranges::end(kSymbols)) return std::nullopt;
    return it->first;
}

// Gives the caller a view to draw in every case: the ligature, or fallback for an unknown name.
// The lock is taken only on a miss, as the table is constant and can be read from several threads
// at once.
std::string_view SymbolGlyphs::glyph(std::string_view symbol) {
    if (auto found = ligature(symbol)) return *found;
    static std::mutex mutex;
    // Lasts for the whole run and grows by one entry for each different unknown name.
    static std::set<std::string, std::less<>> logged;
    const std::lock_guard lock(mutex);
    // insert reports true only the first time a name is added, so a symbol that is redrawn again
    // and again is logged once.
    if (logged.insert(std::string(symbol)).second) logLine("Orvane: no glyph for symbol " + std::string(symbol));
    return fallback;
}

} // namespace orvane
