/*
 * Builds the settings window with the Ring editor in it over a simulated desktop, without showing
 * it on screen. The constructor prepares permissions and installed apps first, then creates the
 * view, which asks the panes callback for the editor. Tests change nav or the store, call settle()
 * to let the widgets catch up, and look widgets up by their text. The haptics and the clock are
 * shared between the bed and the widgets, so a test can count the ticks the editor fires.
 */
#pragma once

#include "Core/App/AppStateBed.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Settings/Editor/RingEditorView.hpp"
#include "UI/Settings/Window/SettingsView.hpp"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>

#include <memory>
#include <string>
#include <vector>

namespace orvane::testing {

inline constexpr const char* kWorkID = "22222222-2222-4222-8222-222222222222";

// The settings window on the Rings workspace over the application state on the simulated desktop.
struct EditorWindowBed {
    explicit EditorWindowBed(bool dark = false, bool reduceMotion = true) {
        QApplication::setPalette(WindowAppearance::palette(dark));
        bed.sim.eventTaps->setAccessibilityTrusted(true);
        // Reads the trust granted on the line above into the state, so it has to come after it.
        bed.state->refreshPermissions(false);
        bed.sim.workspace->install({"org.gnome.Nautilus", "Files", "org.gnome.Nautilus",
                                    "/usr/share/applications/org.gnome.Nautilus.desktop"});
        bed.sim.workspace->install({"org.videolan.vlc", "VLC media player", "vlc", "/usr/share/applications/vlc.desktop"});
        SettingsView::Options options;
        options.detent = {haptics, bed.sim.clock};
        options.reduceMotion = [reduceMotion] { return reduceMotion; };
        options.openPractice = [this](const Ring& ring) { practised.push_back(ring.name()); };
        // Keeps its own copy of the detent because options is moved into the view below. Other
        // workspaces get a null pane, and editor is set when the Rings pane is asked for.
        options.panes = [this, detent = options.detent, reduceMotion](SettingsWorkspace workspace) -> QWidget* {
            if (workspace != SettingsWorkspace::rings) return nullptr;
            editor = new RingEditorView(*bed.state, nav, bed.sim.platform,
                                        {detent, [reduceMotion] { return reduceMotion; },
                                         [this](const Ring& ring) { practised.push_back(ring.name()); }});
            return editor;
        };
        window.setAttribute(Qt::WA_DontShowOnScreen);
        view = new SettingsView(*bed.state, nav, *bed.sim.uuids, std::move(options), &window);
        window.resize(1180, 760);
        // No layout ties the view to the window, so its size is set by hand; a test that resizes
        // one must resize both.
        view->resize(window.size());
        window.show();
        settle();
    }

    void settle() {
        // Handling an event can post further ones, so a few rounds are run. Deferred deletes are
        // sent explicitly because processEvents() leaves them pending when no event loop is
        // running, and replaced widgets would still be found by the lookups.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        bed.sim.clock->advance(1);
    }
    void addWork() {
        RingsFile rings = bed.state->store().rings();
        auto work = RingDefinition::blank(kWorkID, "Work");
        work.slots = RingDefinition::everyday().slots;
        // The second app is not among those the constructor installs, so the Ring has one known
        // and one unknown app.
        work.apps = {"org.gnome.Nautilus", "com.example.gone"};
        rings.custom.push_back(work);
        bed.state->store().update(rings);
    }
    // Matches the visible text or the accessible name, so icon buttons are found too. Widgets
    // hidden within the editor are skipped, and null means there was no match.
    template <class T = QAbstractButton>
    T* button(const QString& text) const {
        for (auto* b : editor->findChildren<T*>()) {
            if ((b->text() == text || b->accessibleName() == text) && b->isVisibleTo(editor)) return b;
        }
        return nullptr;
    }
    QString subtitle() const {
        for (auto* label : editor->findChildren<QLabel*>(QStringLiteral("headerSubtitle"))) {
            if (label->isVisibleTo(editor)) return label->text();
        }
        return {};
    }
    void save(const char* name) { saveRender(window, name); }

    // Members are initialised in order of declaration, so this one stands first: the QApplication
    // must exist before the QWidget below.
    bool hasApp = (ensureWidgetApp(), true);
    test::AppStateBed bed;
    std::shared_ptr<HapticDriver> haptics = std::make_shared<HapticDriver>(bed.sim.haptics);
    SettingsNavigation nav;
    // Declared after the state and nav, so it is destroyed before them and takes the view, its
    // child, along while both still exist.
    QWidget window;
    SettingsView* view = nullptr;
    RingEditorView* editor = nullptr;
    std::vector<std::string> practised;
};

} // namespace orvane::testing
