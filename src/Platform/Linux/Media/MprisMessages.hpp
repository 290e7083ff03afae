#pragma once

#include <systemd/sd-bus.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::linux_platform::mpris {

inline constexpr const char* kPrefix = "org.mpris.MediaPlayer2.";
inline constexpr const char* kPath = "/org/mpris/MediaPlayer2";
inline constexpr const char* kRoot = "org.mpris.MediaPlayer2";
inline constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
inline constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
inline constexpr const char* kDaemon = "org.freedesktop.DBus";
inline constexpr const char* kDaemonPath = "/org/freedesktop/DBus";

// What a player sends is capped as it is read: a title of many megabytes would otherwise be copied and laid out at
// every Ring opening.
inline constexpr std::size_t kMaxText = 4096;

// Whether `name` is a player's name on the bus.
bool isPlayerName(const char* name);

// A text cut to the cap; the reader keeps one byte more than the cap so a longer text can be told apart.
std::string cappedText(const char* text);

// The player's text cut to the cap at a character boundary, for showing.
std::string shownText(const char* text);

// One dictionary value of a player's message, whatever its type, reduced to what the program reads.
struct Value {
    std::string text;
    std::vector<std::string> texts;
    std::optional<double> number;
};

// Reads the variant at the message's position; values of other shapes are skipped.
int readVariant(sd_bus_message* m, Value& value);

// Calls `entry` with each key of the a{sv} dictionary at the message's position; `entry` consumes the value.
int forEachEntry(sd_bus_message* m, const std::function<int(const std::string&)>& entry);

} // namespace orvane::linux_platform::mpris
