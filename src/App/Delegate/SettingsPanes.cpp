#include "App/Delegate/SettingsPanes.hpp"

#include "UI/Settings/Canvas/EditorCanvasArea.hpp"
#include "UI/Settings/Model/RingEditorSelection.hpp"

#include <QVBoxLayout>

namespace orvane {

QWidget* makeSettingsPane(SettingsWorkspace workspace, const SettingsPaneContext& context) {
    (void)context;
    switch (workspace) {
    case SettingsWorkspace::rings: {
        auto& store = context.state.store();
        auto& nav = context.navigation;
        RingEditorCommit commit;
        commit.definition = [&]() -> std::optional<RingDefinition> {
            const auto* id = nav.ring().get().storedID();
            return id ? store.rings().ring(*id) : std::nullopt;
        };
        commit.rings = [&]() -> const RingsFile& { return store.rings(); };
        commit.save = [&](RingsFile rings) -> std::optional<std::string> {
            try {
                store.update(std::move(rings));
                return std::nullopt;
            } catch (const std::exception& e) {
                return e.what();
            }
        };
        auto selection = std::make_shared<RingEditorSelection>(nav, commit, [d = context.detent] { d.tick(); });
        EditorCanvas::Actions actions{[selection](int k) { selection->selectSlot(k); },
                                      [selection](int i) { selection->selectChild(i); },
                                      [selection] { selection->selectCenter(); },
                                      [selection] { selection->clearSelection(); },
                                      [selection](int a, int b) { selection->swapSlots(a, b); }};
        auto* area = new EditorCanvasArea(actions, context.detent.clock, context.reduceMotion);
        const auto refresh = [area, &store, &nav] {
            area->setRing(&store.everydayRing(), true);
            area->canvas().setSelection(nav.slot().get(), nav.child().get(), nav.centerSelected().get());
        };
        refresh();
        auto keep = std::make_shared<std::vector<Connection>>();
        keep->push_back(store.observeEverydayRing([refresh](const Ring&) { refresh(); }));
        keep->push_back(nav.slot().observe([refresh](auto&) { refresh(); }));
        keep->push_back(nav.child().observe([refresh](auto&) { refresh(); }));
        keep->push_back(nav.centerSelected().observe([refresh](auto&) { refresh(); }));
        QObject::connect(area, &QObject::destroyed, [keep, selection] {});
        return area;
    }
    case SettingsWorkspace::appearance: return nullptr;
    case SettingsWorkspace::triggers: return nullptr;
    case SettingsWorkspace::edgeSliders: return nullptr;
    case SettingsWorkspace::permissions: return nullptr;
    case SettingsWorkspace::general: return nullptr;
    }
    return nullptr;
}

} // namespace orvane
