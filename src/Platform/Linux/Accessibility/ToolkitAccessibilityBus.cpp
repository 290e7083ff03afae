#include "Platform/Linux/Accessibility/ToolkitAccessibilityBus.hpp"

#include "Base/Support/Deadline.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/Linux/Accessibility/AccessibilityBusLauncher.hpp"
#include "Platform/Linux/Accessibility/ToolkitBusLook.hpp"
#include "Platform/Linux/Bus/BusAddress.hpp"
#include "Platform/Linux/Bus/LookAgain.hpp"
#include "Platform/Linux/Power/SdBus.hpp"
#include "Platform/Linux/Process/ProgramEnvironment.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QString>
// The toolkit's own bridge object, which it names nowhere in its public interface, and the objects connected to it.
#include <QtCore/private/qobject_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace orvane::linux_platform {
namespace {

constexpr const char* kVariable = "AT_SPI_BUS_ADDRESS";
// The name of the toolkit's connection to the accessibility bus. A connection that has the name already is the one
// the toolkit takes, whatever address it is given.
const QString kBridgeConnection = QStringLiteral("a11y");
using Found = ToolkitBusLook::Found;

// What a look found, and whether to look again at the usual pace when it found none: a bus or a registry that did not
// answer yet may once it has started. Where there is no launcher, accessibility is off, or the bus is not one to take
// (not a local socket, another user's), nothing changes with time: the next look comes when the session bus comes
// back, or the launcher's name has a new owner. With the bus found, the look's own connection to it, on which the
// watch stays to see the bus go.
struct Looked {
    Found found;
    bool again = false;
    SdBusPtr bus;

    // None to take, and why not.
    static Looked none(std::string why, bool again = false) { return {{{}, std::move(why)}, again, nullptr}; }
};

// The registry is what the toolkit's bridge asks on the main thread as it is made.
const ToolkitService kRegistry{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                               "the accessibility registry"};

Looked find(const std::string& given, const std::string& session, bool alwaysOn) {
    std::string address = given;
    if (address.empty()) {
        const SteadyClock clock;
        const Deadline deadline(clock, std::chrono::duration<double>(kLauncherLimit).count());
        const LauncherAnswer answer = askAccessibilityBusLauncher(session, deadline, true);
        if (!answer.refused.empty())
            return Looked::none("the accessibility bus launcher was not asked: the session bus is not used: " +
                                answer.refused);
        if (answer.kind == LauncherAnswer::Kind::none)
            return Looked::none("no accessibility bus launcher answered", answer.silent);
        if (answer.kind == LauncherAnswer::Kind::other)
            return Looked::none("the accessibility bus launcher named a bus that is not a local socket");
        // As the toolkit itself would have it: accessibility switched off on this desktop leaves the bridge off. A
        // launcher that did not say in time may say so once it has started.
        if (!alwaysOn && !answer.switchedOn) return Looked::none({}, answer.silent);
        address = answer.address;
    } else if (!isLocalSocket(address)) {
        return Looked::none("AT_SPI_BUS_ADDRESS names a bus that is not a local socket");
    }
    std::string why;
    SdBusPtr bus = checkForToolkit(address, "the accessibility bus", kRegistry, why);
    if (bus) return {{address, {}}, false, std::move(bus)};
    if (const std::string theirs = whyListenerIsNotTheUsers(address).value_or(std::string()); !theirs.empty())
        return Looked::none("the accessibility bus is not used: " + theirs);
    return Looked::none(std::move(why), true);
}

QSpiAccessibleBridge* bridge() {
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return dynamic_cast<QSpiAccessibleBridge*>(integration ? integration->accessibility() : nullptr);
}

// Turns the toolkit's bridge on. Given its bus by AT_SPI_BUS_ADDRESS, the bridge takes the connection and says it is on
// before it listens for that (this toolkit's version), so it stays off unless told again. Turning it on waits for the
// registry's answer to the program's Embed, within the D-Bus library's default bound (25 seconds): it is turned on
// while its connection leads nowhere, where the question fails at once, and then moved to the bus. Main thread, once
// the bridge is made.
bool turnBridgeOn() {
    QSpiAccessibleBridge* made = bridge();
    if (made && QMetaObject::invokeMethod(made, "enabledChanged", Q_ARG(bool, true))) return true;
    logLine("Orvane: the toolkit's accessibility bridge could not be turned on");
    return false;
}

// The one object of `type` (by its class name, as the toolkit names none of them) among `among`, else null.
QObject* only(const QObjectList& among, const char* type) {
    QObject* found = nullptr;
    for (QObject* object : among) {
        if (qstrcmp(object->metaObject()->className(), type) != 0) continue;
        if (found) return nullptr;
        found = object;
    }
    return found;
}

// The bridge's own link to its bus: the one object connected to it by that name.
QObject* bridgeLink(QSpiAccessibleBridge* made) {
    return only(QObjectPrivate::get(made)->senderList(), "DBusConnection");
}

// Has the bridge's link take the toolkit's connection named kBridgeConnection, made anew: it takes the connection by
// its name whatever address it is given. True once the bridge is on that connection.
bool takeBus(QSpiAccessibleBridge* made, QObject* link) {
    if (!QMetaObject::invokeMethod(link, "connectA11yBus", Qt::DirectConnection,
                                   Q_ARG(QString, QString::fromLatin1(kNoBus)))) {
        return false;
    }
    const QDBusConnection bus = made->dBusConnection();
    return bus.isConnected() && bus.baseService() == QDBusConnection(kBridgeConnection).baseService();
}

// Moves the bridge, turned on before, to the toolkit's connection named kBridgeConnection, made anew: the bridge makes
// its objects once, on the connection it has when turned on, so they are shown on the new bus as the bridge would show
// them, and the new registry is told of the program. Empty when done, else why not. Main thread.
std::string moveBridge() {
    QSpiAccessibleBridge* made = bridge();
    if (!made) return "the bridge is not there";
    // The bridge's own link to its bus is the one object connected to it by that name; it takes the connection by its
    // name whatever address it is given.
    QObject* link = bridgeLink(made);
    QObject* cache = only(made->children(), "QSpiDBusCache");
    QDBusVirtualObject* adaptor = made->findChild<QDBusVirtualObject*>(QString(), Qt::FindDirectChildrenOnly);
    if (!link || !cache || !adaptor) return "its parts were not found";
    if (!takeBus(made, link)) return "it did not take the new bus";
    QDBusConnection bus = made->dBusConnection();
    const QString registry = QStringLiteral("org.a11y.atspi.Registry");
    const QString root = QStringLiteral("/org/a11y/atspi/accessible/root");
    bool shown = bus.registerObject(QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"), made,
                                    QDBusConnection::ExportAdaptors);
    shown = bus.registerObject(QStringLiteral("/org/a11y/atspi/cache"), cache, QDBusConnection::ExportAdaptors) && shown;
    shown = bus.registerVirtualObject(QStringLiteral("/org/a11y/atspi/accessible"), adaptor,
                                      QDBusConnection::SubPath) && shown;
    // The bridge follows which events the registry's listeners want once one comes or goes.
    const std::pair<const char*, const char*> follows[] = {
        {"EventListenerRegistered", SLOT(eventListenerRegistered(QString, QString))},
        {"EventListenerDeregistered", SLOT(eventListenerDeregistered(QString, QString))}};
    for (const auto& [change, slot] : follows) {
        shown = bus.connect(registry, QStringLiteral("/org/a11y/atspi/registry"), registry, QString::fromLatin1(change),
                            adaptor, slot) && shown;
    }
    if (!shown) return "its objects could not be shown on the new bus";
    // The bridge waits for this answer when it is turned on; here nothing waits for it.
    QDBusMessage embed = QDBusMessage::createMethodCall(registry, root, QStringLiteral("org.a11y.atspi.Socket"),
                                                        QStringLiteral("Embed"));
    QDBusArgument reference;
    reference.beginStructure();
    reference << bus.baseService() << QDBusObjectPath(root);
    reference.endStructure();
    embed << QVariant::fromValue(reference);
    bus.asyncCall(embed, static_cast<int>(std::chrono::milliseconds(ToolkitBusLook::kLimit).count()));
    return {};
}


} // namespace

struct ToolkitAccessibilityBus::Watch {
    // What a look came to, as the main thread is told it.
    struct Outcome {
        enum class Kind {
            checked, // a bus was checked, at `found.address`: the toolkit's bridge is to be turned on before it gets
                     // its connection there
            on,      // the toolkit has its connection to the checked bus at `found.address`
            off,     // no bus to take, `found.whyNot` says why (empty: accessibility is off on this desktop)
            wentAway // the bus the toolkit was on went away
        };
        Kind kind;
        Found found;
        // With `on`: GTK's side, made ready.
        GtkAccessibilityBridge::Prepared gtk;
    };

    explicit Watch(std::shared_ptr<GtkAccessibilityBridge> gtk)
        : wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), gtk_(std::move(gtk)) {}
    ~Watch() {
        if (wakeFd >= 0) ::close(wakeFd);
    }

    // Readable when the watch is to look again at once, or to end.
    const int wakeFd;
    std::mutex mutex;
    std::condition_variable changed;
    // Under the mutex.
    std::shared_ptr<Scheduler> main;
    std::function<void(const Outcome&)> then;
    bool closing = false;
    bool inToolkit = false;
    // Whether the main thread has turned the toolkit's bridge on, so it may be moved to a bus.
    bool bridgeOn = false;
    // The connections the watch makes for the toolkit and GTK, cut when the program ends.
    ConnectionCut cut;

    bool isClosing() {
        const std::lock_guard lock(mutex);
        return closing;
    }

    void wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
    }

    // Waits for `wait` (none: until woken), or until woken first; false once closing. The launcher's name is followed
    // meanwhile, when there is a connection for it: a new owner wakes the watch.
    bool pause(std::optional<std::chrono::milliseconds> wait) {
        using Clock = std::chrono::steady_clock;
        const auto until = wait ? std::optional(Clock::now() + *wait) : std::nullopt;
        // A session bus that went away has its coming back told by findAgain.
        if (launcher && processUntilStopped(launcher.get(), wakeFd, until) < 0) launcher.reset();
        if (!launcher) {
            const auto left = [&] {
                return std::max<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(*until - Clock::now()).count(), 0);
            };
            pollfd woken{wakeFd, POLLIN, 0};
            while (::poll(&woken, 1, until ? static_cast<int>(left()) : -1) < 0 && errno == EINTR) {
            }
        }
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wakeFd, &count, sizeof count);
        return !isClosing();
    }
    // The session bus, followed for the launcher's name while the watch finds its bus through the launcher. On the
    // watch's thread.
    SdBusPtr launcher;

    // Until the main thread has taken the outcomes over, or the program ends first (a start that only hands its request
    // over); false then.
    bool awaitMain() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return main || closing; });
        return !closing;
    }

    // Until the main thread has turned the toolkit's bridge on, told that a bus was `found`; false once closing.
    bool awaitBridgeOn(const Found& found) {
        std::unique_lock lock(mutex);
        if (!bridgeOn && !closing && main)
            main->post([found, then = then] { then({Outcome::Kind::checked, found, {}}); });
        changed.wait(lock, [&] { return bridgeOn || closing; });
        return !closing;
    }

    void tell(Outcome outcome) {
        const std::lock_guard lock(mutex);
        if (closing || !main) return;
        main->post([outcome = std::move(outcome), then = then] { then(outcome); });
    }

    // Runs `step`, which uses the toolkit's D-Bus connections, unless the program is ending; the program's end waits
    // for a step under way. Nothing once closing.
    template <class Step>
    auto inTheToolkit(Step step) -> std::optional<decltype(step())> {
        {
            const std::lock_guard lock(mutex);
            if (closing) return std::nullopt;
            inToolkit = true;
        }
        auto result = step();
        const std::lock_guard lock(mutex);
        inToolkit = false;
        changed.notify_all();
        if (closing) return std::nullopt;
        return result;
    }

    void run(const std::string& given, const std::string& session, bool alwaysOn) {
        LookAgain pauses(LookAgain::kSlowly);
        std::string on; // the bus the toolkit's connection leads to, while it is there
        std::optional<std::string> told;
        bool running = false;
        for (;;) {
            if (given.empty() && !launcher) launcher = followAccessibilityBusLauncher(session, wakeFd);
            Looked looked = find(given, session, alwaysOn);
            // The first look runs while the toolkit starts; nothing is connected or told before the program runs.
            if (!running && !awaitMain()) return;
            running = true;
            if (isClosing()) return;
            const std::optional<bool> connected =
                inTheToolkit([] { return QDBusConnection(kBridgeConnection).isConnected(); });
            if (!connected) return;
            if (looked.found.address.empty() && !on.empty() && *connected) {
                // The bus the bridges are on answered no look this time (a registry busy for a moment): they stay
                // on it while it is there.
                std::string error;
                bool silent = false;
                looked.bus = openGreetedBus(false, on, error, silent);
                if (looked.bus) looked.found.address = on;
            }
            if (looked.found.address.empty()) {
                if (!on.empty()) {
                    on.clear();
                    tell({Outcome::Kind::wentAway, {}, {}});
                }
                if (looked.found.whyNot != told) tell({Outcome::Kind::off, looked.found, {}});
                told = looked.found.whyNot;
                if (!pause(looked.again ? std::optional(pauses.next()) : std::nullopt)) return;
                continue;
            }
            const std::string& address = looked.found.address;
            if (address != on || !*connected) {
                if (!awaitBridgeOn(looked.found)) return;
                const std::optional<Found> made = inTheToolkit([this, &found = looked.found] {
                    // The name goes to the new connection; the bridge keeps the old one until it takes the new.
                    QDBusConnection::disconnectFromBus(kBridgeConnection);
                    return connectForToolkit(found, "the accessibility bus", kBridgeConnection, cut);
                });
                if (!made) return;
                if (made->address.empty()) {
                    if (made->whyNot != told) tell({Outcome::Kind::off, *made, {}});
                    told = made->whyNot;
                    if (!pause(pauses.next())) return;
                    continue;
                }
                on = address;
                told.reset();
                const auto gtk = inTheToolkit([&] { return gtk_->prepare(address, cut); });
                if (!gtk) return;
                tell({Outcome::Kind::on, *made, *gtk});
            }
            pauses.reset();
            // Until the bus goes, or the watch is woken: to look again at once, or to end.
            if (processUntilStopped(looked.bus.get(), wakeFd) != 0) {
                if (isClosing()) return;
                on.clear();
                tell({Outcome::Kind::wentAway, {}, {}});
                if (!pause(pauses.next())) return;
            } else if (!pause(std::chrono::milliseconds(0))) {
                return;
            }
        }
    }

private:
    std::shared_ptr<GtkAccessibilityBridge> gtk_;
};

ToolkitAccessibilityBus::ToolkitAccessibilityBus()
    : gtk_(std::make_shared<GtkAccessibilityBridge>()), watch_(std::make_shared<Watch>(gtk_)) {
    const char* given = std::getenv(kVariable);
    given_ = given ? given : "";
    // Read here, as the toolkit may change the environment while the look runs.
    session_ = sessionBusAddress();
    alwaysOn_ = std::getenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") != nullptr;
    // Given any address, the bridges ask neither the launcher nor the X screen.
    ProgramEnvironment::setForProgram(kVariable, gtk_->address());
}

ToolkitAccessibilityBus::~ToolkitAccessibilityBus() {
    std::unique_lock lock(watch_->mutex);
    watch_->closing = true;
    // The watch's thread never holds the last of what the main thread uses.
    watch_->main.reset();
    watch_->then = nullptr;
    watch_->changed.notify_all();
    watch_->wake();
    // A connection under way is ended now, not at its bound.
    watch_->cut.cut();
    watch_->changed.wait(lock, [&] { return !watch_->inToolkit; });
}

void ToolkitAccessibilityBus::look() {
    // Without a way to wake it, the watch could not be ended: the bridges stay off.
    if (watch_->wakeFd < 0) return;
    // Ends with the program: its questions each end by their own bounds, and it stays on a bus only until woken.
    std::thread([watch = watch_, given = given_, session = session_, alwaysOn = alwaysOn_] {
        watch->run(given, session, alwaysOn);
    }).detach();
}

void ToolkitAccessibilityBus::makeBridge(std::shared_ptr<Scheduler> main, std::function<void()> makeBridge) {
    if (watch_->wakeFd < 0) {
        logLine("Orvane: the accessibility bus cannot be watched (" + std::string(std::strerror(errno)) +
                "); the toolkit's accessibility bridge is off");
        main->post(std::move(makeBridge));
        return;
    }
    const std::lock_guard lock(watch_->mutex);
    watch_->main = std::move(main);
    watch_->then = [this, makeBridge = std::move(makeBridge)](const Watch::Outcome& outcome) {
        if (!made_) {
            // The bridge takes the connection of its name, made here to lead nowhere: it is turned on there (see
            // turnBridgeOn), and connects by itself to no address.
            QDBusConnection::connectToBus(QString::fromLatin1(kNoBus), kBridgeConnection);
            makeBridge();
        }
        made_ = true;
        switch (outcome.kind) {
        case Watch::Outcome::Kind::checked: {
            // Told only while the bridge is not on; the watch waits for it before it looks again.
            if (!turnBridgeOn()) return;
            const std::lock_guard lock(watch_->mutex);
            watch_->bridgeOn = true;
            watch_->changed.notify_all();
            return;
        }
        case Watch::Outcome::Kind::off:
            if (outcome.found.whyNot.empty()) return;
            logLine("Orvane: " + outcome.found.whyNot + "; the toolkit's accessibility bridge is off");
            saidOff_ = true;
            return;
        case Watch::Outcome::Kind::wentAway:
            logLine("Orvane: the accessibility bus went away; the toolkit's accessibility bridge moves to it once it "
                    "is back");
            return;
        case Watch::Outcome::Kind::on:
            break;
        }
        if (const std::string why = moveBridge(); !why.empty()) {
            logLine(onBus_ ? "Orvane: the toolkit's accessibility bridge could not be moved to the accessibility bus "
                             "that came back: " + why
                           : "Orvane: the toolkit's accessibility bridge could not be turned on: " + why);
            return;
        }
        if (onBus_) {
            logLine("Orvane: the toolkit's accessibility bridge is on the accessibility bus again");
        } else if (saidOff_) {
            logLine("Orvane: the toolkit's accessibility bridge is on");
        }
        onBus_ = true;
        saidOff_ = false;
        if (const std::string why = gtk_->follow(outcome.gtk); !why.empty())
            logLine("Orvane: GTK's accessibility bridge is off: " + why);
    };
    watch_->changed.notify_all();
}

void ToolkitAccessibilityBus::findAgain() {
    if (watch_->wakeFd >= 0) watch_->wake();
}

bool ToolkitAccessibilityBus::gtkUnseen() const { return onBus_ && gtk_->unseen(); }

} // namespace orvane::linux_platform
