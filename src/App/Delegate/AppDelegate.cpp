#include "App/Delegate/AppDelegate.hpp"

#include "App/Delegate/LiveRingTriggers.hpp"
#include "App/Delegate/SettingsPanes.hpp"
#include "Base/Support/Log.hpp"
#include "Base/Support/Text.hpp"
#include "Core/Input/GlobeKeyUsage.hpp"
#include "Core/Shell/StatusItemText.hpp"
#include "Core/Store/RingPack.hpp"
#include "UI/Brand/WindowAppearance.hpp"
#include "UI/Edge/EdgeHUDWidget.hpp"
#include "UI/Onboarding/Game/SpinAndFlickView.hpp"
#include "UI/Onboarding/WelcomeView.hpp"
#include "UI/Panels/QtOverlayPanels.hpp"
#include "UI/Ring/AppIconCache.hpp"
#include "UI/Ring/Practice/RingPracticeWindow.hpp"
#include "UI/Settings/Window/SettingsView.hpp"
#include "UI/Spike/FeelSpikeWindowView.hpp"
#include "UI/Text/PlainText.hpp"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace orvane {

namespace {

// How long a Knob's notice stays up.
constexpr int kNoticeSeconds = 2;

// A pack's Ring name as the confirmation shows it.
std::string shownPackName(const std::string& name) { return text::graphemePrefix(text::trimmed(name), 40); }

} // namespace

AppDelegate::AppDelegate(Platform platform, Options options)
    : platform_(std::move(platform)), options_(std::move(options)) {
    AppIconCache::shared().setLoader(platform_.appIcons);
    SystemKnobs::Options knobOptions;
    knobOptions.preferences = [this] { return state_ ? state_->settings() : OrvaneSettings{}; };
    knobOptions.notice = [this](const std::string& text) {
        if (actions_) actions_->notice().show(text, std::nullopt, kNoticeSeconds);
    };
    // The timer ends with its own chime on the sound output; the alert is the desktop's bell.
    knobOptions.chime = [this] {
        if (chime_) chime_->play();
    };
    knobOptions.beep = [beep = platform_.beep] {
        if (beep) beep->beep();
    };
    knobOptions.modifiers = [this] {
        return state_ ? state_->coordinator().eventTap().heldModifierFlags() : std::uint64_t{0};
    };
    knobOptions.presentsPanels = options_.showsDesktop;
    knobs_ = std::make_unique<SystemKnobs>(platform_, std::move(knobOptions));
    actions_ = std::make_unique<ActionBackEnd>(platform_, *knobs_,
                                               [this] { return state_ ? state_->settings() : OrvaneSettings{}; });

    AppState::Shared shared{knobs_->timer(),     knobs_->dimmer(),   knobs_->shade(),
                            knobs_->externalDisplays(), knobs_->keepAwake(), knobs_->appAudio(),
                            actions_->sharedCleanMode(), knobs_->edgeTargets()};
    AppState::Options stateOptions;
    stateOptions.arguments = options_.arguments;
    stateOptions.throwAwayStoreIn = options_.throwAwayStoreIn;
    stateOptions.armsTriggers = options_.armsTriggers;
    state_ = std::make_unique<AppState>(platform_, std::move(shared), seams(), std::move(stateOptions));
}

AppDelegate::~AppDelegate() {
    shutDown();
    knobs_->timer()->onChange = nullptr;
    knobs_->keepAwake()->onChange = nullptr;
}

AppState::Seams AppDelegate::seams() {
    AppState::Seams seams;
    if (options_.armsTriggers) {
        LiveRingParts parts;
        parts.knobs = knobs_->controller();
        parts.actions = actions_->actions();
        parts.media = knobs_->media();
        seams.makeRingTriggers = LiveRingTriggers::factory(platform_, std::move(parts));
    }
    seams.enableRecentClips = [this](bool on) { actions_->clips().enable(on); };
    seams.cancelUtilityActions = [this] { actions_->utility().cancel(); };
    if (options_.showsDesktop) {
        seams.applyWindowAppearance = [this](AppearanceScheme scheme) {
            windowScheme_ = scheme;
            followDesktopScheme();
        };
        if (platform_.colorScheme) {
            desktopSchemeChanges_ = platform_.colorScheme->observe([this](ColorScheme) { followDesktopScheme(); });
        }
    }
    // The HUD shows only where the panels are Qt windows; Linux has no update mechanism.
    if (auto panels = std::dynamic_pointer_cast<ui::QtOverlayPanels>(platform_.panels)) {
        seams.edgeHUDPanel =
            EdgeHUDWidget::panelFactory(std::move(panels), platform_.accessibility, platform_.scheduler, platform_.clock);
    }
    return seams;
}

void AppDelegate::showTray() {
    if (hasShutDown_) return;
    tray_ = std::make_unique<TrayIcon>(platform_.colorScheme ? platform_.colorScheme->current() : ColorScheme::light);
    tray_->setVisible(true);
    tray_->onActivated = [this] { togglePopover(); };
    updateTrayText();
}

void AppDelegate::followTrayHost(const std::string& silence) {
    if (hasShutDown_) return;
    if (!silence.empty()) {
        // The Ring, the windows and the popover's other ways in all work without it.
        logLine("Orvane: the tray item is left out: " + silence);
        trayHostSilent_ = true;
        return;
    }
    // An item made on a bus that has gone since is nowhere: it is made again for the bus that answers now.
    if (tray_ && !trayHostSilent_) return;
    if (trayHostSilent_) logLine("Orvane: the tray item is shown: the session bus and the tray host answer");
    trayHostSilent_ = false;
    tray_.reset();
    showTray();
}

void AppDelegate::finishLaunching() {
    if (state_->isHeadless()) return;
    if (options_.showsDesktop) {
        if (options_.watchTrayHost) {
            trayHost_ = options_.watchTrayHost([this](const std::string& silence) { followTrayHost(silence); });
        } else {
            showTray();
        }
        knobs_->timer()->onChange = [this] { updateTrayText(); };
        knobs_->keepAwake()->onChange = [this] { updateTrayText(); };
        // A first start that names no window greets a new user.
        if (options_.launch.window == LaunchArguments::Window::none && !state_->settings().onboardingCompleted) {
            openWelcome();
        }
    }
    follow(options_.launch);
}

void AppDelegate::follow(const LaunchArguments& launch) {
    if (hasShutDown_) return;
    switch (launch.window) {
    case LaunchArguments::Window::feelLab: openFeelLab(); break;
    case LaunchArguments::Window::settings:
        // A name that is no pane leaves the window where it was.
        if (launch.settingsWorkspace) navigation_.setWorkspace(*launch.settingsWorkspace);
        openSettings();
        break;
    case LaunchArguments::Window::practice: openPractice(); break;
    case LaunchArguments::Window::welcome: openWelcome(launch.welcomeStep); break;
    case LaunchArguments::Window::none: break;
    }
    openFiles(launch.files);
}

void AppDelegate::becameActive() {
    if (!hasShutDown_) state_->refreshPermissions(false);
}

void AppDelegate::togglePopover() {
    if (hasShutDown_ || !popover()) return;
    if (popover_->isVisible()) {
        popover_->close();
        return;
    }
    // The view reads the permissions and the globe key's use afresh as it appears.
    popover_->open(tray_ ? std::optional<QRect>(tray_->anchor()) : std::nullopt);
}

void AppDelegate::quit() {
    shutDown();
    QCoreApplication::quit();
}

std::function<void()> AppDelegate::fromPopover(std::function<void()> action) {
    return [this, action = std::move(action)] {
        if (popover_) popover_->close();
        action();
    };
}

MenuBarPopover* AppDelegate::popover() {
    // Made when the tray first asks for it: a program that rests with its menu never opened holds none of it. None
    // is made once the program has shut down.
    if (!popover_ && tray_ && !hasShutDown_) buildPopover();
    return popover_.get();
}

void AppDelegate::buildPopover() {
    MenuBarPopoverView::Tools tools{knobs_->keepAwake(), knobs_->timer(), knobs_->dimmer(), knobs_->shade()};
    MenuBarPopoverView::Actions actions;
    actions.openSettings = fromPopover([this] { openSettings(); });
    actions.practice = fromPopover([this] { openPractice(); });
    actions.gettingStarted = fromPopover([this] { openWelcome(); });
    actions.checkForUpdates = fromPopover([this] { state_->updateManager().checkForUpdates(); });
    actions.about = fromPopover([this] { showAbout(); });
    actions.quit = fromPopover([this] { quit(); });
    actions.keyboardSettings = fromPopover([opener = platform_.opener] {
        const std::string& link = globeKeySettingsURL();
        if (opener && opener->canOpenLink(link)) opener->openLink(link, nullptr);
    });
    popover_ = std::make_unique<MenuBarPopover>(new MenuBarPopoverView(*state_, std::move(tools), std::move(actions)));
    KitEnvironment::install(*popover_, windowKit());
}

void AppDelegate::showAbout() {
    if (!options_.showsDesktop) return;
    if (!about_) about_ = std::make_unique<AboutPanel>(QCoreApplication::applicationVersion(),
                                                             QString::fromStdString(options_.buildID));
    about_->present();
}

void AppDelegate::shutDown() {
    if (hasShutDown_) return;
    hasShutDown_ = true;
    // Nothing may open a window or change the tray while the tools wind down.
    knobs_->timer()->onChange = nullptr;
    knobs_->keepAwake()->onChange = nullptr;
    if (tray_) tray_->setVisible(false);
    if (popover_) popover_->close();
    state_->shutDown();
}

void AppDelegate::openSettings() {
    if (!options_.showsDesktop) return;
    windows_.open(AppWindowKind::settings, [this]() -> QWidget* {
        SettingsView::Options o;
        o.openPractice = [this](const Ring& ring) { openPractice(ring); };
        o.openWelcome = [this] { openWelcome(); };
        // Every control of the window ticks through the live Ring's haptic driver.
        KitEnvironment kit = windowKit();
        o.detent = std::move(kit.detent);
        o.reduceMotion = std::move(kit.reduceMotion);
        o.panes = [this, detent = o.detent, reduceMotion = o.reduceMotion,
                   openPractice = o.openPractice](SettingsWorkspace workspace) {
            return makeSettingsPane(workspace, {*state_, navigation_, platform_, *knobs_, *actions_, detent,
                                                reduceMotion, openPractice, [this] { openWelcome(); }});
        };
        return new SettingsView(*state_, navigation_, *platform_.uuids, std::move(o));
    });
}

void AppDelegate::openWelcome(std::optional<WelcomeStep> step) {
    if (!options_.showsDesktop) return;
    // A welcome window on screen (or minimized) comes to the front at its own step; a closed one starts afresh.
    windows_.open(AppWindowKind::welcome, [this, step]() -> QWidget* {
        WelcomeView::Options o;
        o.step = step.value_or(WelcomeStep::welcome);
        o.openSettings = [this] { openSettings(); };
        o.close = [this] { windows_.close(AppWindowKind::welcome); };
        o.detent = windowDetent();
        o.audio = sharedAudio();
        o.scheduler = platform_.scheduler;
        o.accessibility = platform_.accessibility;
        o.keyboardLayout = platform_.keyboardLayout;
        o.session = PermissionFacts::environmentSession();
        o.gamePage = SpinAndFlickView::welcomePage;
        return new WelcomeView(*state_, std::move(o));
    });
}

KitDetent AppDelegate::windowDetent() {
    // The live Ring's haptic driver, which the state keeps for as long as the windows live.
    return {std::shared_ptr<HapticDriver>(std::shared_ptr<void>(), &state_->coordinator().haptics()), platform_.clock};
}

KitEnvironment AppDelegate::windowKit() {
    return {windowDetent(), [accessibility = platform_.accessibility] {
                return accessibility && accessibility->current().reduceMotion;
            }};
}

std::shared_ptr<RingCuePlayer> AppDelegate::sharedAudio() {
    // The live Ring's sound engine, which the state keeps for as long as the windows live.
    return std::shared_ptr<RingCuePlayer>(std::shared_ptr<void>(), &state_->coordinator().audio());
}

void AppDelegate::openFeelLab() {
    if (!options_.showsDesktop) return;
    windows_.open(AppWindowKind::feelLab, [this]() -> QWidget* {
        // The lab's controls tick through the live Ring's haptic driver, which the state keeps for as long as the
        // windows live.
        KitDetent detent{std::shared_ptr<HapticDriver>(std::shared_ptr<void>(), &state_->coordinator().haptics()),
                         platform_.clock};
        return new FeelSpikeWindowView({*state_, platform_, *knobs_, *actions_, detent,
                                        [this] {
                                            if (chime_) chime_->play();
                                        },
                                        nullptr});
    });
}

void AppDelegate::openPractice(std::optional<Ring> ring) {
    if (!options_.showsDesktop) return;
    windows_.open(AppWindowKind::practice, [this, ring = std::move(ring)]() -> QWidget* {
        RingPracticeWindow::Options o;
        o.scheduler = platform_.scheduler;
        o.clock = platform_.clock;
        // The practice Ring feels like the live one: the same haptic driver and sound engine.
        o.haptics = windowDetent().haptics;
        o.audio = sharedAudio();
        o.isDemo = options_.launch.ringDemo;
        o.accessibility = platform_.accessibility;
        auto* window = new RingPracticeWindow(ring.value_or(state_->store().everydayRing()),
                                              state_->settings().appearance, std::move(o));
        // Its banner's buttons move like the settings window's.
        KitEnvironment::install(*window, windowKit());
        return window;
    });
}

void AppDelegate::openFiles(const std::vector<std::string>& files) {
    if (const auto pack = LaunchArguments::ringPackToOpen(files)) importPack(*pack);
}

void AppDelegate::importPack(const std::string& path) {
    RingPack pack;
    try {
        pack = RingPack::read(*platform_.fileSystem, path);
        RingStore::validate(pack);
    } catch (const std::exception& error) {
        showError(error.what());
        return;
    }
    if (!platform_.alerts) return;
    ConfirmationAlert::Question question;
    question.message = "Import " + shownPackName(pack.ring.name) + "?";
    question.detail = "Adds one disabled Ring. Review its actions in Ring Studio before enabling it.";
    question.confirmTitle = "Import Ring";
    platform_.alerts->ask(question, [this, pack](bool confirmed) {
        if (!confirmed || hasShutDown_) return;
        std::string id;
        try {
            id = state_->store().install(pack, *platform_.uuids);
        } catch (const std::exception& error) {
            showError(error.what());
            return;
        }
        navigation_.setDestination(SettingsDestination::ring(EditorRingID::stored(id)));
        openSettings();
    });
}

void AppDelegate::showError(const std::string& message) {
    logLine("Orvane: " + message);
    if (!options_.showsDesktop) return;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Orvane"), QString());
    setPlainText(box, QString::fromStdString(message));
    box.exec();
}

void AppDelegate::followDesktopScheme() {
    const ColorScheme desktop = platform_.colorScheme ? platform_.colorScheme->current() : ColorScheme::light;
    // The tray sits in the desktop's panel, which takes the desktop's scheme whatever the program's own.
    if (tray_) tray_->setPanelScheme(desktop);
    if (windowScheme_) WindowAppearance::apply(*windowScheme_, desktop);
}

void AppDelegate::updateTrayText() {
    if (tray_) tray_->show(StatusItemText::make(knobs_->timer()->statusText(), knobs_->keepAwake()->index().get() != 0));
}

} // namespace orvane
