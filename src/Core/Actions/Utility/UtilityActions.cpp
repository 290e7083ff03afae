#include "Core/Actions/Utility/UtilityActions.hpp"

#include "Core/Actions/ActionFailure.hpp"
#include "Core/Actions/ColorCopyFormat.hpp"
#include "Core/Actions/RecentClips.hpp"
#include "Core/Actions/SystemActionTexts.hpp"

#include <algorithm>
#include <filesystem>

namespace orvane {
namespace {

constexpr int noticeSeconds = 2;
constexpr const char* pasteDestinationChanged = "Paste destination changed";
constexpr const char* desktopDidNotChange = "Desktop setting did not change";
// Command-V in the program's key codes; posted as Ctrl+V on Linux.
constexpr std::uint16_t keyV = 9;

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string volumeName(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().filename().string();
}

} // namespace

std::optional<ActionOutcome> UtilityActions::perform(const std::string& id, const std::optional<RunningApp>& app,
                                                     const OrvaneSettings& settings) {
    if (id == "pickColor") return pickColor(settings.colorFormat);
    if (id == "grabText") return grabText();
    if (id == "cleanMode") {
        if (services_.cleanMode && services_.cleanMode->start()) return ActionOutcome::done();
        return ActionOutcome::failed("Allow Accessibility for Clean Mode");
    }
    if (id == "plainPaste") return plainPaste(app);
    if (id == "hideDesktop") return setDesktop(!desktopHidden().value_or(false));
    if (id == "panicMute") return panicMute();
    if (id == "ejectExternal") return ejectExternal();
    return std::nullopt;
}

std::optional<bool> UtilityActions::desktopHidden() const {
    if (!services_.desktopIcons) return std::nullopt;
    return services_.desktopIcons->areHidden();
}

ActionOutcome UtilityActions::setDesktop(bool hidden) {
    if (!desktopHidden()) return ActionOutcome::failed(texts::noDesktopIcons);
    // Answering success for a switch that did not turn would claim an effect that never happened.
    if (!services_.desktopIcons->setHidden(hidden) || desktopHidden() != hidden) {
        return ActionOutcome::failed(desktopDidNotChange);
    }
    return ActionOutcome::done();
}

void UtilityActions::cancel() {
    ++generation_;
    if (services_.textGrabber && services_.textGrabber->isRunning()) services_.textGrabber->cancel();
    if (samplerOpen_ && services_.colorSampler) services_.colorSampler->close();
    samplerOpen_ = false;
    if (services_.notice) services_.notice->hide();
}

void UtilityActions::copy(const std::string& text, const std::string& notice, const std::optional<Rgb>& swatch) {
    if (!services_.clipboard || !services_.clipboard->writePlainText(text)) return;
    if (services_.notice) services_.notice->show(notice, swatch, noticeSeconds);
}

ActionOutcome UtilityActions::pickColor(ColorCopyFormat format) {
    if (!services_.colorSampler) return ActionOutcome::failed("Could not open the color picker");
    const int generation = generation_;
    std::weak_ptr<UtilityActions*> weak = self_;
    samplerOpen_ = true;
    services_.colorSampler->pick([weak, generation, format](std::optional<SampledColor> color) {
        const auto self = weak.lock();
        if (!self || (*self)->generation_ != generation) return;
        UtilityActions& actions = **self;
        actions.samplerOpen_ = false;
        if (!color) return;
        const std::string text = colorText(format, color->red, color->green, color->blue);
        actions.copy(text, "Copied " + text, Rgb{color->red, color->green, color->blue});
    });
    return ActionOutcome::sent();
}

ActionOutcome UtilityActions::grabText() {
    RegionTextGrabber* grabber = services_.textGrabber.get();
    if (grabber && grabber->isRunning()) return ActionOutcome::failed("A selection is already open");
    const int generation = generation_;
    std::weak_ptr<UtilityActions*> weak = self_;
    const auto start = grabber ? grabber->start([weak, generation](std::optional<std::string> text) {
        const auto self = weak.lock();
        if (!self || (*self)->generation_ != generation || !text) return;
        UtilityActions& actions = **self;
        if (text->empty()) {
            if (actions.services_.notice) actions.services_.notice->show("No text found", std::nullopt, noticeSeconds);
            return;
        }
        actions.copy(*text, "Text copied", std::nullopt);
    })
                               : RegionTextGrabber::Start::couldNotStart;
    switch (start) {
    case RegionTextGrabber::Start::started: return ActionOutcome::sent();
    case RegionTextGrabber::Start::notAllowed: return ActionOutcome::failed("Allow Screen Recording to grab text");
    case RegionTextGrabber::Start::couldNotStart: break;
    }
    return ActionOutcome::failed("Could not start region selection");
}

ActionOutcome UtilityActions::plainPaste(const std::optional<RunningApp>& app) {
    Clipboard* clipboard = services_.clipboard.get();
    std::optional<std::string> text;
    if (app && clipboard && services_.keys && RecentClips::allowed(*clipboard, clipboard->source())) {
        text = clipboard->plainText();
    }
    if (!text || text->empty()) return ActionOutcome::failed("No shareable plain text to paste");
    // Checked right before the rewrite: once the rich content is gone it cannot come back, so it goes only when the
    // paste still has somewhere to land.
    if (services_.keys->frontmostPID() != app->pid || !clipboard->writePlainText(*text)) {
        return ActionOutcome::failed(pasteDestinationChanged);
    }
    if (!services_.keys->post(KeyChord{keyV, KeyChord::Modifiers::command}, app->pid)) {
        return ActionOutcome::failed(pasteDestinationChanged);
    }
    return ActionOutcome::sent();
}

ActionOutcome UtilityActions::panicMute() {
    bool microphoneMuted = false;
    if (services_.microphone) {
        microphoneMuted = services_.microphone->isMuted() == true || services_.microphone->toggle();
    }
    bool outputMuted = false;
    if (services_.audio) {
        if (const auto device = services_.audio->defaultDevice(AudioScope::output)) {
            outputMuted = services_.audio->isMuted(*device, AudioScope::output) == true ||
                          services_.audio->setMuted(*device, AudioScope::output, true);
        }
    }
    if (microphoneMuted && outputMuted) return ActionOutcome::done();
    if (microphoneMuted) return ActionOutcome::failed("Output could not be muted");
    if (outputMuted) return ActionOutcome::failed("Microphone could not be muted");
    return ActionOutcome::failed("Microphone and output could not be muted");
}

bool UtilityActions::isExternal(const MountedVolume& volume) {
    return volume.isInternal == false && volume.isLocal && volume.isEjectable && !volume.isHidden;
}

ActionOutcome UtilityActions::ejectExternal() {
    static constexpr const char* noneToEject = "No ejectable external volumes";
    if (!services_.volumes) return ActionOutcome::failed(noneToEject);
    const int generation = generation_;
    std::weak_ptr<UtilityActions*> weak = self_;
    services_.volumes->volumes([weak, generation](const std::vector<MountedVolume>& mounted) {
        const auto self = weak.lock();
        if (!self || (*self)->generation_ != generation) return;
        UtilityActions& actions = **self;
        std::vector<std::string> paths;
        for (const MountedVolume& volume : mounted) {
            if (isExternal(volume)) paths.push_back(volume.path);
        }
        if (paths.empty()) return reportActionFailure(actions.services_.notice, actions.services_.beep, noneToEject);
        // The question comes after the Action has returned, also when the list came at once.
        actions.services_.scheduler->post([weak, paths = std::move(paths), generation]() mutable {
            if (const auto self = weak.lock()) (*self)->askToEject(std::move(paths), generation);
        });
    });
    return ActionOutcome::sent();
}

void UtilityActions::askToEject(std::vector<std::string> paths, int generation) {
    if (generation != generation_ || !services_.alerts) return;
    std::vector<std::string> names;
    for (const std::string& path : paths) names.push_back(volumeName(path));
    std::weak_ptr<UtilityActions*> weak = self_;
    services_.alerts->ask({"Eject external volumes?", joined(names), "Eject", "Cancel"},
                          [weak, paths = std::move(paths), generation](bool confirmed) {
                              const auto self = weak.lock();
                              if (!self || !confirmed || (*self)->generation_ != generation) return;
                              (*self)->eject(paths);
                          });
}

void UtilityActions::eject(const std::vector<std::string>& paths) {
    std::weak_ptr<UtilityActions*> weak = self_;
    services_.volumes->volumes([weak, paths](const std::vector<MountedVolume>& mounted) {
        if (const auto self = weak.lock()) (*self)->ejectMounted(paths, mounted);
    });
}

void UtilityActions::ejectMounted(const std::vector<std::string>& paths, const std::vector<MountedVolume>& mounted) {
    // A volume the user already ejected some other way is no failure.
    std::vector<std::string> ejecting;
    for (const std::string& path : paths) {
        if (std::any_of(mounted.begin(), mounted.end(), [&](const MountedVolume& v) { return v.path == path; })) {
            ejecting.push_back(path);
        }
    }
    struct Round {
        std::size_t waiting = 0;
        std::vector<std::string> failed;
    };
    const auto round = std::make_shared<Round>(Round{ejecting.size(), {}});
    std::weak_ptr<UtilityActions*> weak = self_;
    // The answers come in the order asked for, so the failures are named in the question's order.
    for (const std::string& path : ejecting) {
        services_.volumes->eject(path, [weak, round, name = volumeName(path)](bool ejected) {
            if (!ejected) round->failed.push_back(name);
            const auto self = weak.lock();
            if (--round->waiting > 0 || round->failed.empty() || !self || !(*self)->services_.notice) return;
            (*self)->services_.notice->show("Could not eject " + joined(round->failed), std::nullopt, noticeSeconds);
        });
    }
}

} // namespace orvane
