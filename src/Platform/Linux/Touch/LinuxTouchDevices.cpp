#include "Platform/Linux/Touch/LinuxTouchDevices.hpp"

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

EvdevAxis axis(const input_absinfo& info) { return {info.minimum, info.maximum, info.resolution}; }

std::optional<EvdevAxis> optionalAxis(libevdev* dev, unsigned code) {
    if (!libevdev_has_event_code(dev, EV_ABS, code)) return std::nullopt;
    return axis(*libevdev_get_abs_info(dev, code));
}

bool isTouchpad(libevdev* dev) {
    for (unsigned code : {ABS_MT_SLOT, ABS_MT_TRACKING_ID, ABS_MT_POSITION_X, ABS_MT_POSITION_Y})
        if (!libevdev_has_event_code(dev, EV_ABS, code)) return false;
    if (libevdev_has_property(dev, INPUT_PROP_DIRECT)) return false;        // a touch screen
    if (libevdev_has_event_code(dev, EV_KEY, BTN_TOOL_PEN)) return false;   // a drawing tablet
    return libevdev_has_property(dev, INPUT_PROP_POINTER) || libevdev_has_event_code(dev, EV_KEY, BTN_TOOL_FINGER);
}

// Hundredths of a millimetre, or 0 when the device gives no resolution.
int hundredthsOfMillimetre(const EvdevAxis& a) {
    if (a.resolution <= 0 || a.maximum <= a.minimum) return 0;
    return static_cast<int>((static_cast<long long>(a.maximum) - a.minimum) * 100 / a.resolution);
}

// Opens one event node; a touchpad becomes a device, anything else is closed again.
std::shared_ptr<TouchDevice> openTouchpad(const std::filesystem::path& path, std::vector<std::string>& denied) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) denied.push_back(path.string());
        return nullptr;
    }
    libevdev* dev = nullptr;
    if (libevdev_new_from_fd(fd, &dev) < 0) {
        ::close(fd);
        return nullptr;
    }
    std::shared_ptr<TouchDevice> device;
    if (isTouchpad(dev)) {
        EvdevGeometry geometry;
        geometry.x = axis(*libevdev_get_abs_info(dev, ABS_MT_POSITION_X));
        geometry.y = axis(*libevdev_get_abs_info(dev, ABS_MT_POSITION_Y));
        geometry.touchMajor = optionalAxis(dev, ABS_MT_TOUCH_MAJOR);
        geometry.pressure = optionalAxis(dev, ABS_MT_PRESSURE);
        geometry.slotCount = libevdev_get_num_slots(dev);
        TouchDeviceInfo info;
        const char* name = libevdev_get_name(dev);
        info.name = name ? name : path.filename().string();
        info.surface = TouchDeviceInfo::Surface{hundredthsOfMillimetre(geometry.x), hundredthsOfMillimetre(geometry.y)};
        device = std::make_shared<LinuxTouchDevice>(fd, std::move(info), geometry);
    }
    libevdev_free(dev);
    if (!device) ::close(fd);
    return device;
}

// event2 before event10.
bool byNodeNumber(const std::filesystem::path& a, const std::filesystem::path& b) {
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
    if (list.devices.empty())
        list.problem = denied.empty() ? "no touchpad found"
                                      : "no touchpad found; no permission to read " + joined(denied) +
                                            " (the user may need to be in the “input” group)";
    list.unreadable = std::move(denied);
    return list;
}

} // namespace orvane::linux_platform
