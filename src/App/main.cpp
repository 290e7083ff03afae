#include "App/Delegate/AppDelegate.hpp"
#include "App/QtScheduler.hpp"
#include "App/Shell/Launch.hpp"
#include "Platform/Linux/Accessibility/ToolkitAccessibilityBus.hpp"
#include "Platform/Linux/Accessibility/ToolkitInputMethodBus.hpp"
#include "Platform/Linux/Accessibility/ToolkitSessionBus.hpp"
#include "Platform/Linux/Bus/LibrarySessionBus.hpp"
#include "Platform/Linux/GSettings/GioReady.hpp"
#include "Platform/Linux/LinuxFileSystem.hpp"
#include "Platform/Linux/LinuxPlatform.hpp"
#include "Platform/Linux/Memory/MappedFilePages.hpp"
#include "Platform/Linux/Power/TrayHostWatch.hpp"
#include "Platform/Linux/Process/ProgramEnvironment.hpp"
#include "Platform/Linux/Artwork/QtAppIconLoader.hpp"
#include "Platform/Linux/Artwork/QtArtworkLoader.hpp"
#include "Platform/Linux/Qt/QtClipboard.hpp"
#include "Platform/Linux/TerminationWatch.hpp"
#include "Platform/Linux/X11/StoppedProgramGuard.hpp"
#include "Platform/Linux/X11/X11GrabBoard.hpp"
#include "Platform/Linux/X11/XShmScreenBackdrop.hpp"
#include "UI/Panels/QtColorSampler.hpp"
#include "UI/Panels/QtConfirmationAlert.hpp"
#include "UI/Panels/QtFilePanels.hpp"
#include "UI/Panels/QtNoticePanel.hpp"
#include "UI/Panels/QtOverlayPanels.hpp"
#include "UI/Symbols/Font/SymbolFont.hpp"
#include "UI/LiveRing/RingPanelWidget.hpp"
#include "UI/Ring/RingView.hpp"
#include "UI/Panels/QtRegionTextGrabber.hpp"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <malloc.h>

#include <chrono>
#include <vector>

// Xlib's macros come after Qt's headers.
#include "Platform/Linux/X11/X11Connection.hpp"

namespace {
// How long after the event loop begins the start counts as settled: the first readings (installed apps, settings
// of the desktop) are in by then.
constexpr int kStartSettledMilliseconds = 5000;
} // namespace

int main(int argc, char** argv) {
    // Large blocks (pictures, capture and frost buffers) are mapped on their own and go back to the system when
    // freed. Left to itself, the allocator raises this threshold to the largest block freed so far, and every later
    // picture of that size stays in a heap after it is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Each thread would otherwise get a heap of its own, kept with its free pages long after the thread has gone
    // quiet (or ended); the program's threads allocate little, so two heaps serve them all.
    mallopt(M_ARENA_MAX, 2);
    orvane::linux_platform::LinuxFileSystem files;
    if (const auto exitCode = orvane::Launch::answerWithoutStarting(argc, argv, ORVANE_VERSION, files)) {
        return *exitCode;
    }
    // A program stopped while it holds the keyboard or pointer would keep them from the user: a guard process frees
    // them, and the program ends once continued without its X connections. Forked here, before any thread exists.
    if (auto board = orvane::linux_platform::X11GrabBoard::map()) {
        if (orvane::linux_platform::StoppedProgramGuard::start(*board)) {
            orvane::linux_platform::X11GrabBoard::install(std::move(board));
        }
    }
    // SIGINT, SIGTERM and SIGHUP end the event loop cleanly instead of killing the process mid-write; when the main
    // thread cannot get there, or the exit does not finish, the watch ends the program itself, with what the
    // back-ends hold given back. Made before the application object, the watch outlives it: it sees the whole
    // teardown through.
    auto emergencyRelease = std::make_shared<orvane::EmergencyRelease>();
    // When its own X connection breaks, Qt ends the program with exit(), whose static destructors would then run
    // under the program's other threads. It ends as a lost connection of the program's own does instead.
    static QtMessageHandler qtMessages = nullptr;
    qtMessages = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke"))) {
            orvane::linux_platform::X11Connection::endProgramAsLost();
        }
        if (qtMessages) qtMessages(type, context, text);
    });
    // The toolkit takes the first thread that asks it of threads for its main thread: this one, before any look for the
    // toolkit's buses makes a connection on a thread of its own.
    QThread::currentThread();
    // The program takes no part in the desktop's session management (its autostart entry starts it at login): the
    // toolkit, which would wait for ever on a session manager that does not answer, is kept off it. What the program
    // starts gets the variable as found.
    orvane::linux_platform::ProgramEnvironment::unsetForProgram("SESSION_MANAGER");
    // The libraries inside the program find the session bus by themselves only once the program found it the user's.
    orvane::linux_platform::LibrarySessionBus::hold();
    // The toolkit's accessibility bridge is given only an accessibility bus the program checked: its environment is
    // set while this is the only thread, and the look for the bus runs while the application object is made.
    orvane::linux_platform::ToolkitAccessibilityBus accessibilityBus;
    // GIO's one-time set-up, while this is the only thread.
    orvane::linux_platform::makeGioReady();
    // The toolkit's input method and its own session-bus connection, which parts of it use as the application object
    // is made, connect only to buses the program checked. Their looks go before the accessibility bus's, which may hold
    // the program's D-Bus questions for the launcher's limit, and the start waits for them within one bound.
    const auto inputMethodBus = orvane::linux_platform::lookForToolkitInputMethodBus();
    const auto sessionBus = orvane::linux_platform::lookForToolkitSessionBus();
    std::vector<orvane::linux_platform::LookBeforeToolkit*> looks;
    for (orvane::linux_platform::LookBeforeToolkit* look : {inputMethodBus.get(), sessionBus.get()}) {
        if (look) looks.push_back(look);
    }
    orvane::linux_platform::LookBeforeToolkit::readyForToolkit(
        looks, std::chrono::steady_clock::now() + orvane::linux_platform::LookBeforeToolkit::kBackstop);
    accessibilityBus.look();
    std::unique_ptr<orvane::linux_platform::TerminationWatch> termination;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orvane");
    QApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    QApplication::setOrganizationDomain("orvane.app");
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's drawing hands large image work to its shared pool; its idle threads would otherwise each wake to end half
    // a minute after a Ring, while the program rests. They end with the rest of what a Ring keeps instead.
    QThreadPool::globalInstance()->setExpiryTimeout(orvane::RingPanelWidget::kKeepAfterCloseMilliseconds);
    termination = std::make_unique<orvane::linux_platform::TerminationWatch>(emergencyRelease, [&app, &termination] {
        QMetaObject::invokeMethod(&app, [&termination] {
            termination->takenUp();
            QCoreApplication::quit();
        }, Qt::QueuedConnection);
    });

    auto scheduler = std::make_shared<orvane::QtScheduler>();
    // On the way out the tasks still queued go first, before the objects they hold (which may hold the scheduler),
    // and the watch gives the rest of the teardown its time.
    const auto leave = [&scheduler, &termination](int exitCode) {
        scheduler->close();
        termination->leaving(exitCode);
        return exitCode;
    };
    // Launch: a hand-over to the program already running on this display.
    orvane::Launch launch(scheduler, orvane::linux_platform::dataFolder(), files);
    if (const auto exitCode = launch.begin()) return leave(*exitCode);
    // The bridge is made once the bus is checked, by setting the accessible root, which the event loop's start
    // would otherwise do first (a window the toolkit shows before then makes the bridge itself, with no bus); a
    // start that only hands its request over never makes one.
    QAccessible::installRootObjectHandler([](QObject*) {});
    accessibilityBus.makeBridge(scheduler, [] {
        QAccessible::installRootObjectHandler(nullptr);
        QAccessible::setRootObject(qApp);
    });
    // The files named on the command line are absolute now. From here on the program works in the home folder, as
    // when the desktop's launcher starts it, whichever folder it was started from: the apps it starts and its file
    // dialogs begin there.
    QDir::setCurrent(QDir::homePath());

    orvane::preferPlainSymbolFont();
    orvane::Platform platform = orvane::linux_platform::makeLinuxPlatform(scheduler, emergencyRelease);
    // Picking a colour, grabbing text and the overlays other than the Ring read the X screen through a connection of
    // their own: the Ring's keeps its capture memory the Ring's size. Elsewhere nothing is read.
    std::shared_ptr<orvane::linux_platform::XShmScreenBackdrop> screen;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        screen = std::make_shared<orvane::linux_platform::XShmScreenBackdrop>();
    const orvane::ui::PanelShowThrough::Desktop desktop{screen, platform.compositor,
                                                       std::make_shared<orvane::ui::PanelShowThrough::Overlays>()};
    platform.panels = std::make_shared<orvane::ui::QtOverlayPanels>(platform.windows, desktop);
    platform.notice = std::make_shared<orvane::ui::QtNoticePanel>(desktop);
    platform.artwork = std::make_shared<orvane::linux_platform::QtArtworkLoader>(
        platform.scheduler, platform.fileSystem, orvane::RingView::largestArtworkPoints());
    platform.appIcons = std::make_shared<orvane::linux_platform::QtAppIconLoader>(platform.scheduler, platform.fileSystem);
    platform.alerts = std::make_shared<orvane::ui::QtConfirmationAlert>();
    platform.filePanels =
        std::make_shared<orvane::ui::QtFilePanels>([&accessibilityBus] { return accessibilityBus.gtkUnseen(); });
    platform.clipboard = std::make_shared<orvane::linux_platform::QtClipboard>();
    // Elsewhere the colour picker's and the text grabber's stand-ins stay.
    if (screen) {
        platform.colorSampler = std::make_shared<orvane::ui::QtColorSampler>(platform.scheduler, screen);
        platform.textGrabber = std::make_shared<orvane::ui::QtRegionTextGrabber>(platform.scheduler, screen);
    }

    orvane::AppDelegate::Options options;
    options.arguments = launch.rawArguments();
    options.launch = launch.arguments();
    options.buildID = ORVANE_BUILD_ID;
    // The watch sees the session bus answer, and come back; its launcher may name another accessibility bus then.
    options.watchTrayHost = [&scheduler, &accessibilityBus](
                                std::function<void(const std::string&)> changed) -> std::shared_ptr<void> {
        return std::make_shared<orvane::linux_platform::TrayHostWatch>(
            scheduler, [&accessibilityBus, changed = std::move(changed)](const std::string& silence) {
                if (silence.empty()) accessibilityBus.findAgain();
                changed(silence);
            });
    };
    orvane::AppDelegate delegate(platform, std::move(options));
    // What later starts ask arrives here, their files already made absolute by the sender.
    launch.instance().onArguments = [&delegate](const std::vector<std::string>& arguments) {
        delegate.follow(orvane::LaunchArguments::parse(arguments, "/"));
    };
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &app, [&delegate](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) delegate.becameActive();
    });
    // Quitting (the menu or a signal) ends the loop; the tools wind down while the loop is still there.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&delegate] { delegate.shutDown(); });
    QTimer::singleShot(0, &app, [&delegate] { delegate.finishLaunching(); });
    // Once the start has settled (the libraries and modules it loads are in), the loader's tables go.
    QTimer::singleShot(kStartSettledMilliseconds, &app, [] { orvane::linux_platform::MappedFilePages::releaseLoaderTables(); });
    const int exitCode = QApplication::exec();
    launch.instance().stopListening();
    return leave(exitCode);
}
