#pragma once

#include "Base/Support/SerialQueue.hpp"
#include "Platform/DisplayGamma.hpp"
#include "Platform/EmergencyRelease.hpp"
#include "Platform/Linux/X11/X11Connection.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

namespace orvane {
class FileSystem;
} // namespace orvane

namespace orvane::linux_platform {

// Dims displays through the RandR colour ramps of the CRTCs that drive their outputs. The ramps as found are
// written to `savedRamps` before the first change and the file is removed once they are back, so ramps a crashed
// run left dark are put back by the next run (and by anyone calling `restoreSaved`). The ramps found on the server
// are the user's own (a display set darker, warmer or to another gamma) and are scaled and put back exactly (see
// `asFound`). Saved ramps no display could have shown, from a damaged or planted file, come back as the identity
// (see `plausible`): nothing here ever blacks a screen out for good.
//
// The main thread never waits on the X server here: which CRTCs light which output is read at the start and again
// only after RandR reports a change, and every ramp is read and written on a queue of its own.
class X11DisplayGamma final : public DisplayGamma {
public:
    // One CRTC's red, green and blue ramps.
    struct Ramps {
        std::vector<unsigned short> red, green, blue;
        friend bool operator==(const Ramps&, const Ramps&) = default;
    };

    // Puts back the ramps a run before left in `savedRamps` (when they belong to this display). A program ended by
    // force puts the ramps back through `emergency`.
    X11DisplayGamma(std::shared_ptr<X11Connection> connection, std::shared_ptr<FileSystem> files,
                    std::filesystem::path savedRamps, EmergencyRelease* emergency = nullptr);
    // Puts back every ramp changed, and waits until they are back.
    ~X11DisplayGamma() override;
    X11DisplayGamma(const X11DisplayGamma&) = delete;
    X11DisplayGamma& operator=(const X11DisplayGamma&) = delete;

    std::string unavailableReason() const override;
    // Answers at once from the outputs last read; the ramps change a moment later.
    bool setLevel(std::uint32_t display, double level) override;
    void restore() override;

    // How often the outputs were read: once at the start and once after each change RandR reported. For tests.
    std::size_t outputReads() const;

    // Puts back the ramps `savedRamps` holds for the X display `displayName` (null: $DISPLAY) over a connection of
    // its own and removes the file; nothing when there is none. Needs no instance and no other thread's help: for
    // the program's last words after a crash or a fatal signal.
    static void restoreSaved(FileSystem& files, const std::filesystem::path& savedRamps,
                             const char* displayName = nullptr);

    // The identity ramp (what a display shows untouched) of `size` entries.
    static std::vector<unsigned short> identity(std::size_t size);
    // What a CRTC shows with the ramps its server reported: those exactly, or the identity when every channel is all
    // zero (what some servers report before anyone set a ramp).
    static Ramps asFound(Ramps reported);
    // Whether `ramp` can be one channel of what a display of ramp size `size` shows: that many entries, never
    // falling, ending above where it starts, with its middle entry at least a sixteenth of its last. One that stays
    // black until its last step is not.
    static bool isPlausible(const std::vector<unsigned short>& ramp, std::size_t size);
    // Saved `ramps` as they come back on a CRTC of ramp size `size`: each channel that is not plausible becomes the
    // identity, but for an all-zero channel beside two plausible ones (a warm night light takes blue to nothing);
    // all three become the identity when the brightest ends below a tenth of full scale, which the eye sees as black.
    static Ramps plausible(Ramps ramps, std::size_t size);
    // `found` scaled to `level`.
    static Ramps scaled(const Ramps& found, double level);

private:
    struct State;

    std::shared_ptr<State> state_;
    bool randr_ = false;
    int handler_ = 0;
    Connection emergencyRestore_;
    // Where the ramps are read and written, away from the main thread. Goes first.
    ThreadSerialQueue queue_{"app.orvane.X11DisplayGamma.ramps"};
};

} // namespace orvane::linux_platform
