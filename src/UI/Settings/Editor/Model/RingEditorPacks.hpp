#pragma once

#include "Core/Store/RingPack.hpp"
#include "Core/Store/StarterPack.hpp"
#include "Platform/FilePanels.hpp"
#include "Platform/FileSystem.hpp"
#include "UI/Settings/Editor/Model/RingEditorController.hpp"

#include <memory>
#include <string>

namespace orvane {

// The Ring editor's side of Ring packs: importing one the user picks, exporting the shown Ring as one, and adding a
// starter Ring. An installed Ring comes in switched off and is selected; every failure goes to the editor's banner
// and changes nothing. A cancelled panel changes nothing and says nothing. Main thread only.
class RingEditorPacks : public std::enable_shared_from_this<RingEditorPacks> {
public:
    static constexpr const char* importMessage = "Adds one disabled Ring to review. Your other Rings stay unchanged.";
    static constexpr const char* exportMessage =
        "Includes this layout, its bindings and Custom Knobs. Shared level preferences and clipboard history are "
        "not included.";
    static constexpr const char* packFilter = "Orvane Ring pack (*.orvanering)";

    static std::shared_ptr<RingEditorPacks> make(std::shared_ptr<RingEditorController> controller,
                                                 std::shared_ptr<FileSystem> files,
                                                 std::shared_ptr<FilePanels> panels);

    void importPack();
    // Only a stored Ring can be exported; a preset cannot.
    bool canExport() const { return controller_->definition().has_value(); }
    void exportPack();
    void install(const RingPack& pack);
    void installStarter(StarterPack starter);

    // The name the save panel proposes: the Ring's name with ".orvanering", made safe as a file name (no "/" or
    // NUL, no leading dot that would hide it).
    static std::string proposedFileName(const std::string& ringName);

private:
    RingEditorPacks(std::shared_ptr<RingEditorController> controller, std::shared_ptr<FileSystem> files,
                    std::shared_ptr<FilePanels> panels);

    std::shared_ptr<RingEditorController> controller_;
    std::shared_ptr<FileSystem> files_;
    std::shared_ptr<FilePanels> panels_;
};

} // namespace orvane
