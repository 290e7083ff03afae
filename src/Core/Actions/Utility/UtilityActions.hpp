#pragma once

#include "Core/Actions/ActionOutcome.hpp"
#include "Core/Actions/CleanMode.hpp"
#include "Core/Actions/KeyPosting.hpp"
#include "Core/Actions/UtilityNotice.hpp"
#include "Core/Audio/Microphone.hpp"
#include "Core/Audio/SystemAudio.hpp"
#include "Core/Store/OrvaneSettings.hpp"
#include "Platform/Clipboard.hpp"
#include "Platform/ColorSampler.hpp"
#include "Platform/ConfirmationAlert.hpp"
#include "Platform/DesktopIcons.hpp"
#include "Platform/MountedVolumes.hpp"
#include "Platform/RegionTextGrabber.hpp"
#include "Platform/SystemBeep.hpp"
#include "Platform/Workspace.hpp"

#include <memory>
#include <optional>
#include <string>

namespace orvane {

// The seven built-in Actions that are small tools rather than toggles. Tools that finish after their Action returned
// (the colour picker, the region selection, the list of volumes and the eject question) report through the notice
// and the clipboard, never through the outcome, and `cancel()` voids all of them at once. Main thread only.
class UtilityActions {
public:
    struct Services {
        std::shared_ptr<Scheduler> scheduler;
        std::shared_ptr<Clipboard> clipboard;
        std::shared_ptr<ColorSampler> colorSampler;
        std::shared_ptr<RegionTextGrabber> textGrabber;
        std::shared_ptr<CleanMode> cleanMode;
        std::shared_ptr<UtilityNotice> notice;
        // Posts the paste chord, only while the session app is in front.
        std::shared_ptr<KeyPosting> keys;
        std::shared_ptr<Microphone> microphone;
        std::shared_ptr<SystemAudio> audio;
        std::shared_ptr<MountedVolumes> volumes;
        std::shared_ptr<ConfirmationAlert> alerts;
        std::shared_ptr<DesktopIcons> desktopIcons;
        // With the notice, tells of a failure found after the Action returned.
        std::shared_ptr<SystemBeep> beep;
    };

    explicit UtilityActions(Services services) : services_(std::move(services)) {}
    UtilityActions(const UtilityActions&) = delete;
    UtilityActions& operator=(const UtilityActions&) = delete;

    // Runs the tool named `id` over the session app (the app in front when the Ring opened); nothing when `id`
    // names none of the seven tools.
    std::optional<ActionOutcome> perform(const std::string& id, const std::optional<RunningApp>& app,
                                         const OrvaneSettings& settings);
    // Makes every pending result void: an open picker or selection closes, a question still to come or on screen
    // changes nothing, and the notice goes away.
    void cancel();

    // Whether the desktop icons are hidden; none on a desktop without a switch for them.
    std::optional<bool> desktopHidden() const;
    // Shows or hides the desktop icons; done only when the switch reads back as asked.
    ActionOutcome setDesktop(bool hidden);

    // Whether a volume is one "ejectExternal" offers: known not to be internal, local, ejectable and not hidden.
    static bool isExternal(const MountedVolume& volume);

private:
    ActionOutcome pickColor(ColorCopyFormat format);
    ActionOutcome grabText();
    ActionOutcome plainPaste(const std::optional<RunningApp>& app);
    ActionOutcome panicMute();
    ActionOutcome ejectExternal();
    void askToEject(std::vector<std::string> paths, int generation);
    void eject(const std::vector<std::string>& paths);
    // Ejects the paths still among `mounted` and shows the ones that failed once every answer is in.
    void ejectMounted(const std::vector<std::string>& paths, const std::vector<MountedVolume>& mounted);
    // Writes the text as the clipboard's only content and shows `notice` once it is there.
    void copy(const std::string& text, const std::string& notice, const std::optional<Rgb>& swatch);

    Services services_;
    // Raised by each cancel(); a late result that started under another value is dropped.
    int generation_ = 0;
    bool samplerOpen_ = false;
    std::shared_ptr<UtilityActions*> self_ = std::make_shared<UtilityActions*>(this);
};

} // namespace orvane
