/*
 * Turns the a{sv} dictionaries that players send into plain values, reading the message strictly
 * in order. The dictionary walk enters an entry, reads its key and leaves the value to the
 * callback, which can hand it to the variant reader. Errors come back as sd-bus's negative codes
 * and leave the message partway through, so reading on from there makes no sense.
 */
#include "Platform/Linux/Media/MprisMessages.hpp"

#include "Base/Support/Text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace orvane::linux_platform::mpris {

namespace {

// A player lists a few artists; more only costs memory and layout.
constexpr std::size_t kMaxArtists = 32;

} // namespace

bool isPlayerName(const char* name) { return name && std::strncmp(name, kPrefix, std::strlen(kPrefix)) == 0; }

std::string cappedText(const char* text) {
    return text ? std::string(text, std::min(std::strlen(text), kMaxText + 1)) : std::string();
}

std::string shownText(const char* text) { return text::utf8Prefix(cappedText(text), kMaxText); }

int readVariant(sd_bus_message* m, Value& value) {
    char type = 0;
    const char* contents = nullptr;
    int r = sd_bus_message_peek_type(m, &type, &contents);
    // Peeking gives 0 at the end of a container, which counts as a malformed message here too.
    if (r <= 0 || type != 'v') return r < 0 ? r : -EBADMSG;
    if ((r = sd_bus_message_enter_container(m, 'v', contents)) < 0) return r;
    const std::string signature = contents;
    // Each number is read at its own width and signedness: a `u` of 2^31 or more is a large number, not a negative one.
    const auto readNumber = [&]<typename T>(T n) {
        // The argument only picks the type; integers beyond 2^53 lose their last digits as a
        // double.
        if ((r = sd_bus_message_read_basic(m, signature[0], &n)) >= 0) value.number = double(n);
    };
    if (signature == "s" || signature == "o") {
        const char* text = nullptr;
        r = sd_bus_message_read_basic(m, signature[0], &text);
        if (r >= 0) value.text = cappedText(text);
    } else if (signature == "x") {
        readNumber(std::int64_t(0));
    } else if (signature == "t") {
        readNumber(std::uint64_t(0));
    } else if (signature == "i") {
        readNumber(std::int32_t(0));
    } else if (signature == "u") {
        readNumber(std::uint32_t(0));
    } else if (signature == "d") {
        readNumber(0.0);
    } else if (signature == "as") {
        char** strv = nullptr;
        if ((r = sd_bus_message_read_strv(m, &strv)) >= 0 && strv) {
            for (char** s = strv; *s; ++s) {
                // No break at the cap: with 40 artists, the last 8 are still freed.
                if (value.texts.size() < kMaxArtists) value.texts.push_back(cappedText(*s));
                free(*s);
            }
            free(strv);
        }
    } else {
        // An unread value would make leaving the variant fail; skipped, it leaves `value` empty
        // without an error.
        r = sd_bus_message_skip(m, contents);
    }
    if (r < 0) return r;
    return sd_bus_message_exit_container(m);
}

int forEachEntry(sd_bus_message* m, const std::function<int(const std::string&)>& entry) {
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    if (r < 0) return r;
    // Gives 0 once the array has no more entries, and a negative code on failure.
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* key = nullptr;
        if ((r = sd_bus_message_read_basic(m, 's', &key)) < 0) return r;
        if ((r = entry(key ? key : "")) < 0) return r;
        if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    if (r < 0) return r;
    // Leaves the array so that the caller can read what follows it.
    return sd_bus_message_exit_container(m);
}

} // namespace orvane::linux_platform::mpris
