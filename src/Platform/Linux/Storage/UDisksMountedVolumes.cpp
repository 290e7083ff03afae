/*
 * Asks UDisks2 over D-Bus for the mounted filesystems, and unmounts and ejects them. The public
 * methods only hand a function to the call queue, which runs it with the Connection and passes the
 * result to the caller's callback. Listing and ejecting both start from find(), which walks the
 * block devices and keeps the object paths an eject needs. Bus failures turn into missing values,
 * empty lists or false.
 */
#include "Platform/Linux/Storage/UDisksMountedVolumes.hpp"


#include <cstring>
#include <optional>

namespace orvane::linux_platform {
namespace {

constexpr const char* kService = "org.freedesktop.UDisks2";
constexpr const char* kManager = "/org/freedesktop/UDisks2/Manager";
constexpr const char* kBlock = "org.freedesktop.UDisks2.Block";
constexpr const char* kFilesystem = "org.freedesktop.UDisks2.Filesystem";
constexpr const char* kDrive = "org.freedesktop.UDisks2.Drive";

// A boolean property, or none when it can't be read, so each caller decides what unknown means. It
// is read into an int because sd-bus writes an int for 'b'; a bool would be too small.
std::optional<bool> flag(sd_bus* bus, const std::string& path, const char* interface, const char* name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int value = 0;
    const int r = sd_bus_get_property_trivial(bus, kService, path.c_str(), interface, name, &error, 'b', &value);
    sd_bus_error_free(&error);
    if (r < 0) return std::nullopt;
    return value != 0;
}

std::string objectPath(sd_bus* bus, const std::string& path, const char* interface, const char* name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* raw = nullptr;
    std::string result;
    const char* value = nullptr;
    if (sd_bus_get_property(bus, kService, path.c_str(), interface, name, &error, &raw, "o") >= 0 &&
        sd_bus_message_read(raw, "o", &value) >= 0 && value) {
        // Copied while the message lives: the pointer goes into its memory, which the unref below
        // may free.
        result = value;
    }
    sd_bus_message_unref(raw);
    sd_bus_error_free(&error);
    // UDisks2 gives "/" where there is no object; it becomes empty, the same as a failed read.
    return result == "/" ? std::string() : result;
}

// The filesystem's mount points; empty when the block holds no mounted filesystem.
std::vector<std::string> mountPoints(sd_bus* bus, const std::string& path) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* raw = nullptr;
    std::vector<std::string> points;
    if (sd_bus_get_property(bus, kService, path.c_str(), kFilesystem, "MountPoints", &error, &raw, "aay") >= 0 &&
        sd_bus_message_enter_container(raw, 'a', "ay") > 0) {
        const void* bytes = nullptr;
        size_t size = 0;
        while (sd_bus_message_read_array(raw, 'y', &bytes, &size) > 0) {
            // Each point is a byte string ending in NUL.
            std::string point(static_cast<const char*>(bytes), size);
            // Cuts at the first NUL: "/mnt" arrives as five bytes, and a string that kept the
            // fifth would never equal the path given to eject().
            point = point.c_str();
            if (!point.empty()) points.push_back(point);
        }
    }
    sd_bus_message_unref(raw);
    sd_bus_error_free(&error);
    return points;
}

std::vector<std::string> blockDevices(sd_bus* bus) {
    sd_bus_message* raw = nullptr;
    std::vector<std::string> paths;
    if (sd_bus_call_method(bus, kService, kManager, "org.freedesktop.UDisks2.Manager", "GetBlockDevices", nullptr,
                           &raw, "a{sv}", 0) >= 0 &&
        sd_bus_message_enter_container(raw, 'a', "o") > 0) {
        const char* path = nullptr;
        while (sd_bus_message_read(raw, "o", &path) > 0) paths.emplace_back(path);
    }
    sd_bus_message_unref(raw);
    return paths;
}

// The "a{sv}" with 0 sends an empty options dictionary. No reply is kept, only whether the call
// succeeded.
bool callWithNoOptions(sd_bus* bus, const std::string& path, const char* interface, const char* method) {
    return sd_bus_call_method(bus, kService, path.c_str(), interface, method, nullptr, nullptr, "a{sv}", 0) >= 0;
}

} // namespace

sd_bus* UDisksMountedVolumes::Connection::bus() { return opened.get(); }

std::vector<UDisksMountedVolumes::Connection::Found> UDisksMountedVolumes::Connection::find() {
    std::vector<Found> found;
    sd_bus* connection = bus();
    if (!connection) return found;
    for (const std::string& block : blockDevices(connection)) {
        const auto points = mountPoints(connection, block);
        if (points.empty()) continue;
        const std::string drive = objectPath(connection, block, kBlock, "Drive");
        // Comparing with true makes an unreadable property count as no.
        const bool ejectable = !drive.empty() && (flag(connection, drive, kDrive, "Ejectable") == true ||
                                                  flag(connection, drive, kDrive, "CanPowerOff") == true);
        // A filesystem mounted in two places gives two entries with the same block and drive.
        for (const std::string& point : points) {
            MountedVolume volume;
            volume.path = point;
            // Passed on without a comparison, so an unknown answer stays apart from a no.
            volume.isInternal = flag(connection, block, kBlock, "HintSystem");
            volume.isLocal = true;
            volume.isEjectable = ejectable;
            volume.isHidden = flag(connection, block, kBlock, "HintIgnore") == true;
            found.push_back({volume, block, drive});
        }
    }
    return found;
}

bool UDisksMountedVolumes::Connection::eject(const std::string& path) {
    // Looks the path up among the mounts of this moment; one that is no longer mounted gives
    // false.
    for (const Found& found : find()) {
        if (found.volume.path != path) continue;
        sd_bus* connection = bus();
        // A volume without a drive is refused before anything is unmounted, and a failed unmount
        // leaves the drive alone.
        if (found.drive.empty() || !callWithNoOptions(connection, found.block, kFilesystem, "Unmount")) return false;
        // A drive with a tray ejects its medium; a stick or disk is powered off so it can be pulled out safely.
        const bool tray = flag(connection, found.drive, kDrive, "Ejectable") == true;
        return callWithNoOptions(connection, found.drive, kDrive, tray ? "Eject" : "PowerOff");
    }
    return false;
}

void UDisksMountedVolumes::volumes(Listed listed) {
    calls_.ask(
        [](Connection& connection) {
            std::vector<MountedVolume> result;
            // Only the volume goes to the caller; the object paths stay behind.
            for (const Connection::Found& found : connection.find()) result.push_back(found.volume);
            return result;
        },
        std::move(listed));
}

void UDisksMountedVolumes::eject(const std::string& path, Ejected ejected) {
    // The path is captured by copy, as the call may run after the caller's string is gone.
    calls_.ask([path](Connection& connection) { return connection.eject(path); }, std::move(ejected));
}

} // namespace orvane::linux_platform
