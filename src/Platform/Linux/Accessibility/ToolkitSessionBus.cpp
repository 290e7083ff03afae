#include "Platform/Linux/Accessibility/ToolkitSessionBus.hpp"

#include "Platform/Linux/Bus/BusAddress.hpp"

#include <QString>

#include <string>
#include <vector>

namespace orvane::linux_platform {
namespace {

using Found = ToolkitBusLook::Found;

// The names of the toolkit's connections to the session bus: its own, which its desktop themes and its tray use, and
// the fcitx input method's, which it makes for itself. A connection that has the name already is the one taken.
const QString kDefaultSessionConnection = QStringLiteral("qt_default_session_bus");
const QString kFcitxConnection = QStringLiteral("fcitx");

// The toolkit's connections to the session bus that its clients make as the application object is made.
std::vector<QString> connectionsMadeAtStart() {
    std::vector<QString> names{kDefaultSessionConnection};
    const QString inputMethod = QString::fromLocal8Bit(qgetenv("QT_IM_MODULE")).toLower();
    if (inputMethod == QLatin1String("fcitx") || inputMethod == QLatin1String("fcitx5"))
        names.push_back(kFcitxConnection);
    return names;
}

// The bus itself answers: a bus that greets and then hangs is found out here, not on the main thread.
const ToolkitService kBusItself{"org.freedesktop.DBus", "/org/freedesktop/DBus", "the session bus"};

} // namespace

std::unique_ptr<LookBeforeToolkit> lookForToolkitSessionBus() {
    // Read here, while the environment is as the program found it.
    const std::string address = sessionBusAddress();
    std::vector<QString> names = connectionsMadeAtStart();
    auto findAndConnect = [address, names](ConnectionCut& cut) -> Found {
        // Left to itself, the toolkit's D-Bus library would start a program to find a bus nobody named.
        if (address.empty()) return {{}, "no session bus is named"};
        std::string why;
        // Opening the bus tells the libraries inside the program whose it is (LibrarySessionBus).
        if (!checkForToolkit(address, "the session bus", kBusItself, why)) return {{}, std::move(why)};
        Found found{address, {}};
        for (auto name = names.begin(); name != names.end(); ++name) {
            found = connectForToolkit(found, "the session bus", *name, cut);
            if (!found.address.empty()) continue;
            // All of the toolkit on the bus, or none of it: the ones made lead nowhere with the rest.
            for (auto made = names.begin(); made != name; ++made) leadNowhere(*made);
            break;
        }
        return found;
    };
    return std::make_unique<LookBeforeToolkit>(
        std::move(findAndConnect), std::move(names), "the session bus did not answer in time",
        "the toolkit is kept off the session bus (its desktop settings, input method and tray host) until the next "
        "start");
}

} // namespace orvane::linux_platform
