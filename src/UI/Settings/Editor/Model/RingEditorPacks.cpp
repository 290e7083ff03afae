#include "UI/Settings/Editor/Model/RingEditorPacks.hpp"

namespace orvane {

std::shared_ptr<RingEditorPacks> RingEditorPacks::make(std::shared_ptr<RingEditorController> controller,
                                                       std::shared_ptr<FileSystem> files,
                                                       std::shared_ptr<FilePanels> panels) {
    return std::shared_ptr<RingEditorPacks>(
        new RingEditorPacks(std::move(controller), std::move(files), std::move(panels)));
}

RingEditorPacks::RingEditorPacks(std::shared_ptr<RingEditorController> controller, std::shared_ptr<FileSystem> files,
                                 std::shared_ptr<FilePanels> panels)
    : controller_(std::move(controller)), files_(std::move(files)), panels_(std::move(panels)) {}

void RingEditorPacks::importPack() {
    if (!panels_) return;
    FilePanels::Request request;
    request.title = "Import Ring";
    request.message = importMessage;
    request.filters = {packFilter};
    // The panel may answer after the editor has gone; then nothing happens.
    panels_->chooseFileToOpen(request, [weak = weak_from_this()](std::optional<std::string> path) {
        const auto self = weak.lock();
        if (!self || !path) return;
        RingPack pack;
        try {
            pack = RingPack::read(*self->files_, *path);
        } catch (const std::exception& error) {
            self->controller_->setError(error.what());
            return;
        }
        self->install(pack);
    });
}

void RingEditorPacks::exportPack() {
    const auto definition = controller_->definition();
    if (!definition || !panels_) return;
    FilePanels::Request request;
    request.title = "Export Ring";
    request.message = exportMessage;
    request.proposedName = proposedFileName(definition->name);
    request.filters = {packFilter};
    // The pack is made when the user has chosen, from the Ring and Knobs stored then.
    panels_->chooseFileToSave(request, [weak = weak_from_this(), id = definition->id](std::optional<std::string> path) {
        const auto self = weak.lock();
        if (!self || !path) return;
        const RingStore& store = self->controller_->store();
        const auto ring = store.rings().ring(id);
        if (!ring) return;
        try {
            RingPack::make(*ring, store.knobs()).write(*self->files_, *path);
        } catch (const std::exception& error) {
            self->controller_->setError(error.what());
            return;
        }
        self->controller_->setError(std::nullopt);
    });
}

void RingEditorPacks::install(const RingPack& pack) {
    std::string id;
    try {
        id = controller_->store().install(pack, controller_->uuids());
    } catch (const std::exception& error) {
        controller_->setError(error.what());
        return;
    }
    controller_->navigation().setRing(EditorRingID::stored(id));
    controller_->setError(std::nullopt);
}

void RingEditorPacks::installStarter(StarterPack starter) { install(pack(starter, controller_->uuids())); }

std::string RingEditorPacks::proposedFileName(const std::string& ringName) {
    std::string name;
    for (const char c : ringName) {
        if (c == '/' || c == '\0') {
            name += '-';
        } else if (c != '.' || !name.empty()) {
            name += c;
        }
    }
    if (name.empty()) name = "Ring";
    return name + RingPack::fileExtension;
}

} // namespace orvane
