#pragma once

#include "Base/Support/Observable.hpp"
#include "Base/Support/Uuid.hpp"
#include "Core/App/AppState.hpp"
#include "Core/Ring/AppRingFamily.hpp"
#include "Core/Ring/Ring.hpp"
#include "Core/Store/KnobsFile.hpp"
#include "Core/Store/RingDefinition.hpp"
#include "Core/Store/RingsFile.hpp"
#include "Platform/Workspace.hpp"
#include "UI/Settings/Model/SettingsNavigation.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

// The Ring editor's rules: which Ring it shows and which inspector, and the only two ways into the store. Every
// change made in the editor builds a whole new Rings or Knobs file from the stored one and hands it to `save` or
// `saveKnobs`, which check it, store it, recompile and schedule the file, or refuse, change nothing and put the
// reason in the error banner. There is no draft copy and no undo. Main thread only.
class RingEditorController {
public:
    // What the inspector column shows.
    enum class Inspector { none, preset, ring, slot };

    RingEditorController(AppState& state, SettingsNavigation& nav, std::shared_ptr<const Workspace> workspace,
                         std::shared_ptr<UuidSource> uuids);
    RingEditorController(const RingEditorController&) = delete;
    RingEditorController& operator=(const RingEditorController&) = delete;

    AppState& state() const { return state_; }
    RingStore& store() const { return state_.store(); }
    SettingsNavigation& navigation() const { return nav_; }
    const Workspace* workspace() const { return workspace_.get(); }
    UuidSource& uuids() const { return *uuids_; }

    // The message of the last refused commit, shown in the banner until the next successful one or a dismissal.
    const Observable<std::optional<std::string>>& error() const { return error_; }
    void setError(std::optional<std::string> message) { error_.set(std::move(message)); }

    // The stored definition of the selected Ring; none for a preset or an ID no stored Ring has.
    std::optional<RingDefinition> definition() const;
    // The compiled Ring on the canvas: the stored Ring as the store compiled it (none when it does not build), or a
    // preset built for its family's sample app.
    std::optional<Ring> displayRing() const;
    // A Group with children is selected in `ring`.
    bool hasOpenGroup(const Ring& ring) const;
    Inspector inspector() const;
    // Differs whenever the selected Ring, slot or hub selection does; the column cross-fades when it changes.
    std::string inspectorKey() const;

    // The commit path. Nothing on success, else the reason, which the banner shows too.
    std::optional<std::string> save(RingsFile rings);
    std::optional<std::string> saveKnobs(KnobsFile knobs);

    // Whether the family's App Ring is on; switching writes the settings through the state.
    bool presetEnabled(AppRingFamily family) const;
    void setPresetEnabled(AppRingFamily family, bool on);

    // The operations on the selected stored Ring. `edit` changes a copy of it and saves that in a copy of the
    // stored Rings, returning what `save` said; nothing happens when there is no stored Ring.
    std::optional<std::string> edit(const std::function<void(RingDefinition&)>& change);
    void deleteRing();
    // A copy named "<name> Copy", enabled, without apps, selected once stored.
    void duplicate();
    // The preset's copy under `name` for `apps`, selected once stored.
    void duplicatePreset(const std::string& name, std::vector<std::string> apps);

    // Clears the slot (and with it the Group child) and the hub selection.
    void clearSelection();
    // A Ring that no longer exists gives way to Everyday; a preset stays. Runs on every change of the stored Rings
    // and when the editor appears.
    void fallBackIfVanished();

    // Builds the definition against the Knobs: empty when it builds, else why not.
    static std::string buildError(const RingDefinition& definition, const KnobsFile& knobs);
    // The app a family's preset is built for: the first installed of its apps in identifier order, else the first
    // of them, else "com.apple.Safari".
    static std::string sampleApp(AppRingFamily family, const Workspace* workspace);

private:
    // The path both commits share: `store` stores what passed the checks; a throw becomes the banner's message.
    std::optional<std::string> commit(const std::function<void()>& store);
    // Appends a copy of the Ring on the canvas; stores its new Custom Knobs together with it, or neither.
    void duplicateShown(const std::string& name, std::vector<std::string> apps);

    AppState& state_;
    SettingsNavigation& nav_;
    std::shared_ptr<const Workspace> workspace_;
    std::shared_ptr<UuidSource> uuids_;
    Observable<std::optional<std::string>> error_;
    Connection ringsWatch_;
};

} // namespace orvane
