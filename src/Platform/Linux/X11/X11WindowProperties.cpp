/*
 * Reads window properties and geometry from the X server and sends requests to the window manager.
 * Names become atoms through a cache, longs() and text() fetch the raw property, and the other
 * property readers shape what these two return. A property that is missing or has an unexpected
 * format comes back empty, so callers need no separate error path. One mutex guards both the atom
 * cache and changes to the root's event mask.
 */
#include "Platform/Linux/X11/X11WindowProperties.hpp"

#include <X11/Xutil.h>

#include <algorithm>

namespace orvane::linux_platform {

X11WindowProperties::X11WindowProperties(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)) {}

// The first use of a name costs a round trip, later ones only the lock. False creates an atom
// nobody has used yet, so a name can be looked up before another client publishes it.
Atom X11WindowProperties::atom(const char* name) {
    std::lock_guard lock(atomsMutex_);
    auto it = atoms_.find(name);
    if (it != atoms_.end()) return it->second;
    const Atom value = XInternAtom(display(), name, False);
    atoms_[name] = value;
    return value;
}

// Reads at most 4096 items; the rest of a longer property is left out. An empty result can mean no
// property, another type or an empty list.
std::vector<unsigned long> X11WindowProperties::longs(::Window window, Atom property, Atom type) {
    std::vector<unsigned long> values;
    connection_->quietly([&] {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display(), window, property, 0, 4096, False, type, &actualType, &format, &count,
                               &after, &data) == Success &&
            data && format == 32 && actualType == type) {
            // Xlib hands 32-bit items over as longs, sign-extended: keep the 32 bits the property holds.
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            // Where long has 64 bits, the item 0xFFFFFFFF arrives as -1 and is stored as
            // 4294967295.
            for (unsigned long i = 0; i < count; ++i) values.push_back(items[i] & 0xFFFFFFFFul);
        }
        // Freed whatever the test above decided, since a rejected reply can carry a buffer too.
        if (data) XFree(data);
    });
    return values;
}

std::optional<unsigned long> X11WindowProperties::cardinal(::Window window, const char* property) {
    const auto values = longs(window, atom(property), XA_CARDINAL);
    if (values.empty()) return std::nullopt;
    return values.front();
}

std::vector<::Window> X11WindowProperties::windowList(::Window window, const char* property) {
    const auto values = longs(window, atom(property), XA_WINDOW);
    return {values.begin(), values.end()};
}

std::vector<Atom> X11WindowProperties::atomList(::Window window, const char* property) {
    const auto values = longs(window, atom(property), XA_ATOM);
    return {values.begin(), values.end()};
}

bool X11WindowProperties::hasAtom(::Window window, const char* property, const char* value) {
    const Atom wanted = atom(value);
    for (Atom a : atomList(window, property)) {
        if (a == wanted) return true;
    }
    return false;
}

// Takes any type, so STRING and UTF8_STRING both pass, and returns the bytes unconverted. The
// count sets the length, which keeps the embedded NULs that splitWindowClass() looks for.
std::string X11WindowProperties::text(::Window window, const char* property) {
    std::string result;
    const Atom name = atom(property);
    connection_->quietly([&] {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display(), window, name, 0, 4096, False, AnyPropertyType, &actualType, &format,
                               &count, &after, &data) == Success &&
            data && format == 8) {
            result.assign(reinterpret_cast<const char*>(data), count);
        }
        if (data) XFree(data);
    });
    return result;
}

std::pair<std::string, std::string> X11WindowProperties::windowClass(::Window window) {
    return splitWindowClass(text(window, "WM_CLASS"));
}

std::pair<std::string, std::string> X11WindowProperties::splitWindowClass(std::string_view raw) {
    // WM_CLASS holds two NUL-terminated strings, the instance and then the class; anything a client put after them
    // belongs to neither.
    const auto split = raw.find('\0');
    // Without a NUL the whole text is the instance and the class stays empty.
    if (split == std::string_view::npos) return {std::string(raw), {}};
    // "xterm\0XTerm\0" gives "xterm" and "XTerm". If the second NUL is missing, the class runs to
    // the end.
    const std::string_view rest = raw.substr(split + 1);
    return {std::string(raw.substr(0, split)), std::string(rest.substr(0, rest.find('\0')))};
}

std::optional<XRect> X11WindowProperties::clientGeometry(::Window window) {
    std::optional<XRect> rect;
    connection_->quietly([&] {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display(), window, &attributes)) return;
        int x = 0, y = 0;
        ::Window child = None;
        // The position in the attributes is relative to the parent, often the window manager's
        // frame, so the window's own origin is translated to root coordinates instead.
        if (!XTranslateCoordinates(display(), window, root(), 0, 0, &x, &y, &child)) return;
        rect = XRect{x, y, attributes.width, attributes.height};
    });
    return rect;
}

// The order is left, right, top, bottom. An incomplete property counts as no border.
std::array<long, 4> X11WindowProperties::frameExtents(::Window window) {
    const auto values = longs(window, atom("_NET_FRAME_EXTENTS"), XA_CARDINAL);
    if (values.size() < 4) return {0, 0, 0, 0};
    // Any client may write this property: a border wider than X can draw is taken as the widest it can.
    const auto sane = [](unsigned long v) { return long(std::min(v, (unsigned long)kLargestPixelSpan)); };
    return {sane(values[0]), sane(values[1]), sane(values[2]), sane(values[3])};
}

std::optional<XRect> X11WindowProperties::outerFrame(::Window window) {
    auto client = clientGeometry(window);
    if (!client) return std::nullopt;
    const auto [left, right, top, bottom] = frameExtents(window);
    // A client at 100, 100 of 800x600 with extents 1, 1, 30, 1 gives 99, 70, 802, 631. The sums
    // are made in 64 bits so that they cannot overflow before they are clamped.
    return XRect::clamped(std::int64_t(client->x) - left, std::int64_t(client->y) - top,
                          std::int64_t(client->width) + left + right, std::int64_t(client->height) + top + bottom);
}

// A mapped window inside an unmapped parent is not viewable.
bool X11WindowProperties::isViewable(::Window window) {
    bool viewable = false;
    connection_->quietly([&] {
        XWindowAttributes attributes;
        viewable = XGetWindowAttributes(display(), window, &attributes) && attributes.map_state == IsViewable;
    });
    return viewable;
}

// Unlike isViewable(), this also holds for an unmapped window.
bool X11WindowProperties::exists(::Window window) {
    bool found = false;
    connection_->quietly([&] {
        XWindowAttributes attributes;
        found = XGetWindowAttributes(display(), window, &attributes) != 0;
    });
    return found;
}

// XSelectInput replaces this client's whole mask on the window, so the current one is read and
// added to. Both locks span the read and the write; otherwise two callers could each drop the
// other's events.
void X11WindowProperties::addRootEvents(long mask) {
    std::lock_guard lock(atomsMutex_);
    XLockDisplay(display());
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display(), root(), &attributes)) {
        XSelectInput(display(), root(), attributes.your_event_mask | mask);
    }
    XUnlockDisplay(display());
    connection_->flush();
}

// The message goes to the root window, where the window manager listens for these two masks;
// `window` only names the window it is about.
void X11WindowProperties::sendToWindowManager(::Window window, const char* type, std::array<long, 5> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[size_t(i)];
    XSendEvent(display(), root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    connection_->flush();
}

} // namespace orvane::linux_platform
