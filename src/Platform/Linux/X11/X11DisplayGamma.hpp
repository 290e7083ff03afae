#pragma once

#include "Platform/DisplayGamma.hpp"
#include "Platform/EmergencyRelease.hpp"
#include "Platform/Linux/X11/X11Connection.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

namespace orvane::linux_platform {

// Dims displays through the RandR colour ramps of the CRTCs that drive their outputs. The ramps as found are
// written to `savedRamps` before the first change and the file is removed once they are back, so ramps a crashed
// run left dark are put back by the next run (and by anyone calling `restoreSaved`).
class X11DisplayGamma final : public DisplayGamma {
public:
    // One CRTC's red, green and blue ramps.
    struct Ramps {
        std::vector<unsigned short> red, green, blue;
        friend bool operator==(const Ramps&, const Ramps&) = default;
    };

    // Puts back the ramps a run before left in `savedRamps` (when they belong to this display). A program ended by
    // force puts the ramps back through `emergency`.
    X11DisplayGamma(std::shared_ptr<X11Connection> connection, std::filesystem::path savedRamps,
                    EmergencyRelease* emergency = nullptr);
    // Puts back every ramp changed.
    ~X11DisplayGamma() override;
    X11DisplayGamma(const X11DisplayGamma&) = delete;
    X11DisplayGamma& operator=(const X11DisplayGamma&) = delete;

    std::string unavailableReason() const override;
    bool setLevel(std::uint32_t display, double level) override;
    void restore() override;

    // Puts back the ramps `savedRamps` holds for the X display `displayName` (null: $DISPLAY) over a connection of
    // its own and removes the file; nothing when there is none. Needs no instance and no other thread's help: for
    // the program's last words after a crash or a fatal signal.
    static void restoreSaved(const std::filesystem::path& savedRamps, const char* displayName = nullptr);

    // `found` scaled to `level`; an all-zero ramp (what some servers report before anyone set one) counts as the
    // identity ramp.
    static Ramps scaled(const Ramps& found, double level);

private:
    static void restoreSaved(X11Connection& connection, const std::filesystem::path& savedRamps);
    void save() const;

    std::shared_ptr<X11Connection> connection_;
    std::filesystem::path savedRamps_;
    bool randr_ = false;
    // The ramps as found, of every CRTC changed now.
    std::map<unsigned long, Ramps> found_;
    // The CRTCs each dimmed display's outputs use.
    std::map<std::uint32_t, std::vector<unsigned long>> dimmed_;
    Connection emergencyRestore_;
};

} // namespace orvane::linux_platform
