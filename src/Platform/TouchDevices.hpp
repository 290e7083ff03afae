#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane {

// One contact as a touch surface reports it, before the program's own filtering and clamping.
struct ContactRecord {
    enum class State { touching, hovering };

    State state = State::touching;
    std::int32_t identifier = 0;
    // Normalized to 0…1 across the surface, origin at the bottom left, y up. A device may report values a little
    // outside that range, or none at all (NaN).
    float x = 0;
    float y = 0;
    // Contact size: below 0.25 is a light, resting touch.
    float size = 0;
    // Length of the contact ellipse's major axis in millimetres; fingertips stay well below 26, palms go above.
    float majorAxis = 0;
};

// What a touch surface tells about itself before it is started.
struct TouchDeviceInfo {
    struct Surface {
        int width = 0;  // hundredths of a millimetre; 0 when unknown
        int height = 0; // hundredths of a millimetre; 0 when unknown
    };

    std::string name;
    // The device family, where the platform numbers them (112 and 113 are not trackpads).
    std::optional<int> familyID;
    // The sensor's size, where the platform can tell.
    std::optional<Surface> surface;
};

// Called once per contact frame, on the device's own thread, with every contact of the frame (possibly none).
using ContactFrameCallback = std::function<void(std::span<const ContactRecord>)>;

// One touch surface.
class TouchDevice {
public:
    virtual ~TouchDevice() = default;
    virtual const TouchDeviceInfo& info() const = 0;
    // Starts delivering contact frames to the callback.
    virtual void start(ContactFrameCallback callback) = 0;
    // Stops delivering: once this returns the callback is not running and is never called again. Stopping also
    // ends exclusive use.
    virtual void stop() = 0;
    // While exclusive, the surface moves the pointer of no app; its contacts still reach the callback. False when
    // the system refuses (another program uses the device exclusively).
    virtual bool setExclusive(bool exclusive) = 0;
};

// The touch surfaces of the machine that report raw contacts.
class TouchDevices {
public:
    struct List {
        std::vector<std::shared_ptr<TouchDevice>> devices;
        // Why there is no device to offer, when there is none (no touchpad, no permission …).
        std::string problem;
        // The input devices the program was not allowed to open ("/dev/input/event5"), touchpads or not.
        std::vector<std::string> unreadable;
    };

    virtual ~TouchDevices() = default;
    // Whether the platform can read raw contacts at all.
    virtual bool isAvailable() const = 0;
    // The current devices, found anew on every call.
    virtual List createList() = 0;
};

} // namespace orvane
