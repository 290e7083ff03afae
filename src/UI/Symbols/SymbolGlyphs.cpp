#include "UI/Symbols/SymbolGlyphs.hpp"

#include "Core/Support/Log.hpp"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace orvane {

namespace {

const std::map<std::string_view, std::string_view>& table() {
    static const std::map<std::string_view, std::string_view> symbols{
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
        {"arrow.up.and.down", "swap_vert"},
        {"arrow.up.forward.circle", "arrow_circle_up"},
        {"arrow.up.left.and.arrow.down.right", "open_in_full"},
        {"arrow.uturn.backward", "undo"},
        {"arrow.uturn.left.square", "u_turn_left"},
        {"backward.end", "skip_previous"},
        {"bell", "notifications"},
        {"bell.fill", "notifications"},
        {"bolt", "bolt"},
        {"camera", "photo_camera"},
        {"camera.viewfinder", "center_focus_strong"},
        {"checkmark.circle", "check_circle_outline"},
        {"checkmark.circle.fill", "check_circle"},
        {"checkmark.seal.fill", "verified"},
        {"chevron.left", "chevron_left"},
        {"chevron.left.forwardslash.chevron.right", "code"},
        {"circle", "radio_button_unchecked"},
        {"circle.dotted", "radio_button_unchecked"},
        {"circle.fill", "circle"},
        {"circle.hexagongrid", "hive"},
        {"circle.lefthalf.filled", "contrast"},
        {"clock.arrow.circlepath", "history"},
        {"command", "keyboard_command_key"},
        {"computermouse", "mouse"},
        {"crop", "crop"},
        {"cup.and.saucer", "coffee"},
        {"cursorarrow", "mouse"},
        {"cursorarrow.click.2", "ads_click"},
        {"desktopcomputer", "desktop_windows"},
        {"dial.medium", "data_usage"},
        {"dial.medium.fill", "data_usage"},
        {"display", "monitor"},
        {"doc.on.clipboard", "content_paste"},
        {"doc.plaintext", "description"},
        {"doc.text.magnifyingglass", "find_in_page"},
        {"dock.rectangle", "call_to_action"},
        {"dot.radiowaves.left.and.right", "wifi_tethering"},
        {"drop", "water_drop"},
        {"eject", "eject"},
        {"ellipsis.circle", "pending"},
        {"exclamationmark.triangle", "warning_amber"},
        {"exclamationmark.triangle.fill", "warning"},
        {"externaldrive", "save"},
        {"eye", "visibility"},
        {"eye.slash", "visibility_off"},
        {"eyedropper", "colorize"},
        {"forward.end", "skip_next"},
        {"gamecontroller", "sports_esports"},
        {"gauge.with.dots.needle.67percent", "speed"},
        {"gearshape", "settings"},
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
        {"hifispeaker.2", "speaker"},
        {"internaldrive", "storage"},
        {"keyboard", "keyboard"},
        {"keyboard.badge.ellipsis", "keyboard_hide"},
        {"lifepreserver", "support"},
        {"lifepreserver.fill", "support"},
        {"light.max", "brightness_high"},
        {"light.min", "brightness_low"},
        {"list.clipboard", "assignment"},
        {"lock", "lock"},
        {"lock.fill", "lock"},
        {"lock.shield", "security"},
        {"macwindow", "web_asset"},
        {"macwindow.on.rectangle", "filter_none"},
        {"mic", "mic"},
        {"mic.slash", "mic_off"},
        {"mic.slash.fill", "mic_off"},
        {"minus.circle", "remove_circle_outline"},
        {"moon", "dark_mode"},
        {"moon.fill", "dark_mode"},
        {"moon.haze", "nightlight"},
        {"music.note", "music_note"},
        {"network", "language"},
        {"nosign", "block"},
        {"number", "tag"},
        {"paintbrush.pointed", "brush"},
        {"paintpalette", "palette"},
        {"pin", "push_pin"},
        {"pin.fill", "push_pin"},
        {"play.circle", "play_circle_outline"},
        {"play.fill", "play_arrow"},
        {"play.rectangle", "smart_display"},
        {"playpause", "play_arrow"},
        {"plus", "add"},
        {"plus.circle", "add_circle_outline"},
        {"plus.magnifyingglass", "zoom_in"},
        {"plus.square.on.square", "library_add"},
        {"power", "power_settings_new"},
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
        {"scope", "gps_fixed"},
        {"shippingbox", "inventory_2"},
        {"slider.horizontal.3", "tune"},
        {"slider.vertical.3", "tune"},
        {"sparkle", "auto_awesome"},
        {"sparkles", "auto_awesome"},
        {"speaker.slash", "volume_off"},
        {"speaker.slash.circle", "volume_mute"},
        {"speaker.wave.2", "volume_up"},
        {"speaker.wave.2.fill", "volume_up"},
        {"square.dashed", "select_all"},
        {"square.grid.2x2", "grid_view"},
        {"sun.haze", "wb_twilight"},
        {"sun.max", "wb_sunny"},
        {"sun.max.fill", "wb_sunny"},
        {"sun.min", "brightness_5"},
        {"text.viewfinder", "document_scanner"},
        {"textformat", "text_fields"},
        {"timer", "timer"},
        {"trash", "delete"},
        {"waveform", "graphic_eq"},
        {"waveform.circle", "multitrack_audio"},
        {"waveform.path", "graphic_eq"},
        {"xmark", "close"},
        {"xmark.circle.fill", "cancel"},
        {"xmark.square", "disabled_by_default"},
    };
    return symbols;
}

} // namespace

std::optional<std::string_view> SymbolGlyphs::ligature(std::string_view symbol) {
    const auto& symbols = table();
    if (auto it = symbols.find(symbol); it != symbols.end()) return it->second;
    return std::nullopt;
}

bool SymbolGlyphs::contains(std::string_view symbol) { return table().count(symbol) > 0; }

std::string_view SymbolGlyphs::glyph(std::string_view symbol) {
    if (auto found = ligature(symbol)) return *found;
    static std::mutex mutex;
    static std::set<std::string, std::less<>> logged;
    const std::lock_guard lock(mutex);
    if (logged.insert(std::string(symbol)).second) logLine("Orvane: no glyph for symbol " + std::string(symbol));
    return fallback;
}

} // namespace orvane
