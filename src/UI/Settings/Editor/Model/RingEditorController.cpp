#include "UI/Settings/Editor/Model/RingEditorController.hpp"

#include "Core/Ring/AppRings.hpp"
#include "Core/Store/RingBuilder.hpp"
#include "Core/Store/RingStoreError.hpp"

#include <algorithm>

namespace orvane {

RingEditorController::RingEditorController(AppState& state, SettingsNavigation& nav,
                                           std::shared_ptr<const Workspace> workspace,
                                           std::shared_ptr<UuidSource> uuids)
    : state_(state), nav_(nav), workspace_(std::move(workspace)), uuids_(std::move(uuids)) {
    ringsWatch_ = state_.store().observeRings([this](const RingsFile&) { fallBackIfVanished(); });
}

std::optional<RingDefinition> RingEditorController::definition() const {
    const std::string* id = nav_.ring().get().storedID();
    if (!id) return std::nullopt;
    return store().rings().ring(*id);
}

std::optional<Ring> RingEditorController::displayRing() const {
    const EditorRingID& ring = nav_.ring();
    if (const AppRingFamily* family = ring.presetFamily()) {
        return AppRings::ring(*family, sampleApp(*family, workspace_.get()));
    }
    const std::string& id = *ring.storedID();
    if (id == RingDefinition::everydayID) return store().everydayRing();
    for (const CompiledRing& compiled : store().customRings()) {
        if (compiled.definition.id == id) return compiled.ring;
    }
    return std::nullopt;
}

bool RingEditorController::hasOpenGroup(const Ring& ring) const {
    const std::optional<int> slot = nav_.slot();
    if (!slot || *slot < 0 || *slot >= static_cast<int>(ring.slots().size())) return false;
    const auto* children = ring.slots()[static_cast<std::size_t>(*slot)].kind.asGroup();
    return children && !children->empty();
}

RingEditorController::Inspector RingEditorController::inspector() const {
    if (nav_.ring().get().presetFamily()) return Inspector::preset;
    const auto stored = definition();
    if (!stored) return Inspector::none;
    const std::optional<int> slot = nav_.slot();
    if (!slot || *slot < 0 || *slot >= static_cast<int>(stored->slots.size())) return Inspector::ring;
    return Inspector::slot;
}

std::string RingEditorController::inspectorKey() const {
    const EditorRingID& ring = nav_.ring();
    std::string key = ring.presetFamily() ? "preset:" + std::string(rawValue(*ring.presetFamily()))
                                          : "stored:" + *ring.storedID();
    const std::optional<int> slot = nav_.slot();
    key += "-" + (slot ? std::to_string(*slot) : std::string("none"));
    key += nav_.centerSelected().get() ? "-true" : "-false";
    return key;
}

std::optional<std::string> RingEditorController::commit(const std::function<void()>& store) {
    std::optional<std::string> problem;
    try {
        store();
    } catch (const RingStoreError& refusal) {
        problem = refusal.what();
    } catch (const std::exception&) {
        problem = "That change isn't valid";
    }
    error_.set(problem);
    return problem;
}

std::optional<std::string> RingEditorController::save(RingsFile rings) {
    return commit([&] { store().update(std::move(rings)); });
}

std::optional<std::string> RingEditorController::saveKnobs(KnobsFile knobs) {
    return commit([&] { store().update(std::move(knobs)); });
}

bool RingEditorController::presetEnabled(AppRingFamily family) const {
    return state_.appRingSettings().enabled.count(family) > 0;
}

void RingEditorController::setPresetEnabled(AppRingFamily family, bool on) {
    // Media players need no consent on this desktop (they are driven over the session bus), so switching the
    // Media family on asks nobody anything.
    AppRingSettings settings = state_.appRingSettings();
    if (on) {
        settings.enabled.insert(family);
    } else {
        settings.enabled.erase(family);
    }
    state_.setAppRingSettings(settings);
}

std::optional<std::string> RingEditorController::edit(const std::function<void(RingDefinition&)>& change) {
    auto changed = definition();
    if (!changed) return std::nullopt;
    change(*changed);
    RingsFile rings = store().rings();
    rings.replace(*changed);
    return save(std::move(rings));
}

void RingEditorController::deleteRing() {
    const auto stored = definition();
    if (!stored) return;
    RingsFile rings = store().rings();
    std::erase_if(rings.custom, [&](const RingDefinition& ring) { return ring.id == stored->id; });
    // The selection moves to Everyday through the fallback once the store holds the new Rings.
    save(std::move(rings));
}

void RingEditorController::duplicate() {
    if (const auto stored = definition()) duplicateShown(stored->name + " Copy", {});
}

void RingEditorController::duplicatePreset(const std::string& name, std::vector<std::string> apps) {
    duplicateShown(name, std::move(apps));
}

void RingEditorController::duplicateShown(const std::string& name, std::vector<std::string> apps) {
    const auto shown = displayRing();
    if (!shown) return;
    RingsFile rings = store().rings();
    KnobsFile knobs = store().knobs();
    const std::string id = rings.duplicate(*shown, name, std::move(apps), knobs, *uuids_).id;
    const bool addsKnobs = !(knobs == store().knobs());
    const auto problem = commit([&] {
        if (addsKnobs) {
            store().update(std::move(knobs), std::move(rings));
        } else {
            store().update(std::move(rings));
        }
    });
    if (!problem) nav_.setRing(EditorRingID::stored(id));
}

void RingEditorController::clearSelection() {
    nav_.setSlot(std::nullopt);
    nav_.setCenterSelected(false);
}

void RingEditorController::fallBackIfVanished() {
    const std::string* id = nav_.ring().get().storedID();
    if (id && !store().rings().ring(*id)) nav_.setRing(EditorRingID::everyday());
}

std::string RingEditorController::buildError(const RingDefinition& definition, const KnobsFile& knobs) {
    try {
        RingBuilder::build(definition, knobs);
    } catch (const RingStoreError& error) {
        return error.what();
    } catch (const std::exception&) {
        return "this isn't valid yet";
    }
    return {};
}

std::string RingEditorController::sampleApp(AppRingFamily family, const Workspace* workspace) {
    // The set is ordered by identifier already.
    const auto& ids = bundleIDs(family);
    if (ids.empty()) return "com.apple.Safari";
    for (const auto& id : ids) {
        if (workspace && workspace->installedApp(id)) return id;
    }
    return *ids.begin();
}

} // namespace orvane
