/*
 * Finds the touchpads among a folder's event nodes and returns them as devices that are open but
 * not yet started. createList picks the nodes by name, sorts them by number and opens each in
 * turn; libevdev serves only to classify a node and to copy out its axis ranges, slot count and
 * name. The descriptor passes to the LinuxTouchDevice if the node is a touchpad and is closed
 * otherwise. Nodes refused for lack of permission are collected on the way, so that an empty
 * result can be explained.
 */
#include "Platform/Linux/Touch/LinuxTouchDevices.hpp"

#include "Platform/Linux/LoadedLibrary.hpp"
#include "Platform/Linux/Touch/LinuxTouchDevice.hpp"

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace orvane::linux_platform {
namespace {

// libevdev, loaded when the first event node opens rather than at start: most runs can read none (they belong to
// the input group) or have no touchpad.
struct Evdev {
    // Each pointer takes its type from libevdev's own header, so the compiler checks the calls
    // although the symbols are looked up at run time.
    decltype(&::libevdev_new_from_fd) create;
    decltype(&::libevdev_free) free;
    decltype(&::libevdev_has_event_code) hasCode;
    decltype(&::libevdev_has_property) hasProperty;
    decltype(&::libevdev_get_abs_info) absInfo;
    decltype(&::libevdev_get_num_slots) slotCount;
    decltype(&::libevdev_get_name) name;
};

// The library, loaded by the first call from any thread; null when it cannot be loaded (logged once).
const Evdev* loadedEvdev() {
    // The static keeps an empty result as well, so after a failed load later nodes do not try
    // again.
    static const std::optional<Evdev> loaded = []() -> std::optional<Evdev> {
        LoadedLibrary library(ORVANE_EVDEV_LIBRARY, "libevdev2", "touchpads cannot be read");
        Evdev evdev{};
        library.find(evdev.create, "libevdev_new_from_fd");
        library.find(evdev.free, "libevdev_free");
        library.find(evdev.hasCode, "libevdev_has_event_code");
        library.find(evdev.hasProperty, "libevdev_has_property");
        library.find(evdev.absInfo, "libevdev_get_abs_info");
        library.find(evdev.slotCount, "libevdev_get_num_slots");
        library.find(evdev.name, "libevdev_get_name");
        if (!library.complete()) return std::nullopt;
        return evdev;
    }();
    return loaded ? &*loaded : nullptr;
}

EvdevAxis axis(const input_absinfo& info) { return {info.minimum, info.maximum, info.resolution}; }

std::optional<EvdevAxis> optionalAxis(const Evdev& evdev, libevdev* dev, unsigned code) {
    // libevdev gives a null pointer for an axis the device lacks, so this check has to come before
    // the dereference below.
    if (!evdev.hasCode(dev, EV_ABS, code)) return std::nullopt;
    return axis(*evdev.absInfo(dev, code));
}

// Requires the slot, tracking and position axes the tracker works from, so a multitouch device
// that reports no slots is turned down. What is left after the two exclusions must still call
// itself a pointer or report a finger tool.
bool isTouchpad(const Evdev& evdev, libevdev* dev) {
    for (unsigned code : {ABS_MT_SLOT, ABS_MT_TRACKING_ID, ABS_MT_POSITION_X, ABS_MT_POSITION_Y})
        if (!evdev.hasCode(dev, EV_ABS, code)) return false;
    if (evdev.hasProperty(dev, INPUT_PROP_DIRECT)) return false;      // a touch screen
    if (evdev.hasCode(dev, EV_KEY, BTN_TOOL_PEN)) return false; // a drawing tablet
    return evdev.hasProperty(dev, INPUT_PROP_POINTER) || evdev.hasCode(dev, EV_KEY, BTN_TOOL_FINGER);
}

// Hundredths of a millimetre, or 0 when the device gives no resolution.
int hundredthsOfMillimetre(const EvdevAxis& a) {
    if (a.resolution <= 0 || a.maximum <= a.minimum) return 0;
    // A range of 1200 to 5700 at 45 units per millimetre gives 4500 * 100 / 45 = 10000, which is
    // 100 mm. The product is formed in long long, as it can exceed an int.
    return static_cast<int>((static_cast<long long>(a.maximum) - a.minimum) * 100 / a.resolution);
}

// Opens one event node; a touchpad becomes a device, anything else is closed again.
std::shared_ptr<TouchDevice> openTouchpad(const std::filesystem::path& path, std::vector<std::string>& denied) {
    // Non-blocking, so a read that finds nothing fails with EAGAIN, on which the contact reader
    // goes back to poll.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Other failures, such as a node that has just vanished, are passed over without being
        // recorded.
        if (errno == EACCES || errno == EPERM) denied.push_back(path.string());
        return nullptr;
    }
    const Evdev* library = loadedEvdev();
    libevdev* dev = nullptr;
    if (!library || library->create(fd, &dev) < 0) {
        ::close(fd);
        return nullptr;
    }
    std::shared_ptr<TouchDevice> device;
    if (isTouchpad(*library, dev)) {
        EvdevGeometry geometry;
        geometry.x = axis(*library->absInfo(dev, ABS_MT_POSITION_X));
        geometry.y = axis(*library->absInfo(dev, ABS_MT_POSITION_Y));
        geometry.touchMajor = optionalAxis(*library, dev, ABS_MT_TOUCH_MAJOR);
        geometry.pressure = optionalAxis(*library, dev, ABS_MT_PRESSURE);
        geometry.slotCount = library->slotCount(dev);
        TouchDeviceInfo info;
        const char* name = library->name(dev);
        info.name = name ? name : path.filename().string();
        info.surface = TouchDeviceInfo::Surface{hundredthsOfMillimetre(geometry.x), hundredthsOfMillimetre(geometry.y)};
        // From here the device owns fd and closes it in its destructor; the close below is for
        // nodes that became no device.
        device = std::make_shared<LinuxTouchDevice>(fd, std::move(info), geometry);
    }
    // Geometry and name have been copied by now, and freeing the handle leaves the descriptor open
    // for the device.
    library->free(dev);
    if (!device) ::close(fd);
    return device;
}

// event2 before event10.
bool byNodeNumber(const std::filesystem::path& a, const std::filesystem::path& b) {
    // Skips the five letters of "event", which createList has already checked: event10 gives 10
    // and event2 gives 2, where plain name order would put event10 first. A name without digits
    // after them gives 0.
    const auto number = [](const std::filesystem::path& p) { return std::atoi(p.filename().c_str() + 5); };
    return number(a) < number(b);
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

} // namespace

TouchDevices::List LinuxTouchDevices::createList() {
    List list;
    std::error_code error;
    std::vector<std::filesystem::path> nodes;
    // A folder that cannot be opened sets error and yields an end iterator, so the body is skipped
    // and the check after the loop reports it.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const auto name = entry.path().filename().string();
        if (name.rfind("event", 0) == 0) nodes.push_back(entry.path());
    }
    if (error) {
        list.problem = "cannot list " + folder_.string() + ": " + error.message();
        return list;
    }
    std::sort(nodes.begin(), nodes.end(), byNodeNumber);
    std::vector<std::string> denied;
    for (const auto& node : nodes)
        if (auto device = openTouchpad(node, denied)) list.devices.push_back(std::move(device));
    // Refused nodes enter the problem text only when no touchpad was opened; otherwise they appear
    // in unreadable alone.
    if (list.devices.empty())
        list.problem = denied.empty() ? "no touchpad found"
                                      : "no touchpad found; no permission to read " + joined(denied) +
                                            " (the user may need to be in the “input” group)";
    // Moved only now, as the text above still reads the list.
    list.unreadable = std::move(denied);
    return list;
}

} // namespace orvane::linux_platform
