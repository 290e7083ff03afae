#include "App/Shell/SingleInstance.hpp"

#include "App/Shell/InstanceHandOver.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/Linux/Ownership/PrivateFolder.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace orvane {

namespace {

// The running program may hold the lock a moment before it listens, may be dropping a start while crowded, or may
// just have ended: a later start tries again after this pause.
constexpr auto kHandOverRetryPause = std::chrono::milliseconds(50);

// An X display as its server is reached: the host ("" for this one) and the display number.
struct XDisplay {
    std::string host;
    std::string number;
};

// The X display `display` names, written "[host]:number[.screen]": the screen is one of the same server's, "unix"
// is this host by another name, a host name is the same in any case and a number with any count of leading zeros.
// None for what is no X display (a Wayland socket, a Qt platform).
std::optional<XDisplay> xDisplay(std::string_view display) {
    const auto colon = display.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view rest = display.substr(colon + 1);
    const auto dot = rest.find('.');
    std::string_view number = rest.substr(0, dot);
    const std::string_view screen = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    const auto digits = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (number.empty() || !digits(number) || !digits(screen)) return std::nullopt;
    number.remove_prefix(std::min(number.find_first_not_of('0'), number.size() - 1));
    XDisplay parsed{std::string(display.substr(0, colon)), std::string(number)};
    for (char& c : parsed.host) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (parsed.host == "unix") parsed.host.clear();
    return parsed;
}

// A lock and the socket beside it, in the first of some folders private to the user that can have them.
struct Place {
    LockFile lock;                       // when this start holds it
    std::optional<SocketAddress> socket; // where the holder of the lock listens; none when no folder can have them
    std::optional<pid_t> holder;         // when another process holds the lock, and it is known
    std::size_t index = 0;               // of its folder
    std::string reasons;                 // why the folders before it, or all, could not have them
};

// Locks `name`.lock in the first of `folders`, from `first` on, that is private to the user (made so when missing)
// and can have the socket `name` beside it. Holding the lock, a socket left there belongs to a program that ended
// without cleaning up, and goes.
Place lockFirstPrivate(const std::vector<std::filesystem::path>& folders, const std::string& name,
                       std::size_t first) {
    Place place;
    const auto fail = [&place](const std::string& reason) {
        place.reasons += (place.reasons.empty() ? "" : "; ") + reason;
    };
    for (place.index = first; place.index < folders.size(); ++place.index) {
        const auto& folder = folders[place.index];
        if (auto reason = linux_platform::preparePrivateFolder(folder); !reason.empty()) {
            fail(reason);
            continue;
        }
        const auto socketPath = folder / name;
        const auto address = SocketAddress::file(socketPath);
        if (!address) {
            fail("Could not listen on " + socketPath.string() + ": the path is too long");
            continue;
        }
        const auto lockPath = folder / (name + ".lock");
        int error = 0;
        place.lock = LockFile::open(lockPath, error);
        if (place.lock.isOpen()) error = place.lock.lock(LOCK_EX);
        if (error == EWOULDBLOCK) {
            place.holder = place.lock.holder();
            place.lock.close();
            place.socket = address;
            return place;
        }
        if (error != 0) {
            place.lock.close();
            fail("Could not lock " + lockPath.string() + ": " + std::strerror(error));
            continue;
        }
        ::unlink(socketPath.c_str());
        place.socket = address;
        return place;
    }
    return place;
}

} // namespace

SingleInstance::SingleInstance(std::vector<std::filesystem::path> folders,
                               std::vector<std::filesystem::path> claimFolders, std::filesystem::path dataFolder,
                               std::string_view display, std::shared_ptr<Scheduler> scheduler, FileSystem& files)
    : folders_(std::move(folders)), claimFolders_(std::move(claimFolders)), data_(std::move(dataFolder), files),
      name_(nameFor(display)), claimName_(data_.claimName(name_)), listener_(std::move(scheduler)) {
    listener_.onArguments = [this](const std::vector<std::string>& arguments) {
        if (onArguments) onArguments(arguments);
    };
}

SingleInstance::~SingleInstance() {
    // Listening stops before the locks go, so the socket of a program that starts next is never removed.
    stopListening();
    release();
}

void SingleInstance::stopListening() {
    listener_.stop();
    for (const auto& file : std::exchange(socketFiles_, {})) ::unlink(file.c_str());
}

void SingleInstance::release() {
    stopListening();
    listener_.close();
    lock_.close();
    claim_.close();
    displayLock_.close();
    dataLock_.close();
}

std::vector<std::filesystem::path> SingleInstance::defaultFolders() {
    return linux_platform::usersPrivateFolders();
}

std::vector<std::filesystem::path> SingleInstance::defaultClaimFolders() {
    std::vector<std::filesystem::path> folders;
    // The runtime folder is the system's to make: where there is none, none is made here.
    const std::filesystem::path runtime = "/run/user/" + std::to_string(::geteuid());
    struct stat info {};
    if (::lstat(runtime.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) folders.push_back(runtime / "orvane");
    folders.push_back(linux_platform::usersHome() / ".cache" / "orvane");
    return folders;
}

std::string SingleInstance::nameFor(std::string_view display) {
    std::string name = "instance-";
    const auto add = [&name](std::string_view text) {
        for (const char c : text) {
            if (std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '-' || c == '_') {
                name += c;
            } else {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
                name += escaped;
            }
        }
    };
    if (const auto x = xDisplay(display)) {
        add(x->host);
        name += ':';
        name += x->number;
    } else {
        add(display);
    }
    return name;
}

SingleInstance::Role SingleInstance::start(const std::vector<std::string>& arguments) {
    const std::string message = InstanceSocket::encode(arguments);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandOverMilliseconds);
    // Each try takes the locks anew: a program that held one and could not be handed the arguments may have ended
    // meanwhile, and then this start runs in its place.
    for (bool first = true;; first = false) {
        if (!first) std::this_thread::sleep_for(kHandOverRetryPause);
        Attempt attempt = acquire();
        if (const auto* role = std::get_if<Role>(&attempt)) {
            if ((*role == Role::primary || *role == Role::unsaved) && !noClaim_.empty()) {
                logLine("Orvane: a start that sees another environment may not find Orvane on " +
                        data_.folder().string() + ": " + noClaim_);
            }
            return *role;
        }
        const Busy& busy = std::get<Busy>(attempt);
        // A program that holds this display's lock in the data folder and not the claim listens where this start
        // can't look: waiting would change nothing.
        if (!busy.address) {
            error_ = cannotHandOver(busy.holder, Failure::unreachable);
            return Role::refused;
        }
        using Outcome = InstanceHandOver::Outcome;
        const auto handOver = InstanceHandOver::offer(*busy.address, message, deadline);
        const bool timeUp = std::chrono::steady_clock::now() >= deadline;
        if (handOver.outcome == Outcome::taken) return Role::handedOver;
        if (handOver.outcome == Outcome::unreachable && !timeUp) continue;
        const auto program = handOver.peer ? handOver.peer : busy.holder;
        switch (handOver.outcome) {
        case Outcome::anotherUser:
            error_ = "The program listening on " + busy.address->text() + " runs as another user";
            return Role::refused;
        case Outcome::notOrvane:
            error_ = "The program listening on " + busy.address->text() +
                     " is not Orvane, so this start hands it nothing";
            return Role::refused;
        case Outcome::anotherBuild:
            error_ = cannotHandOver(program, Failure::anotherBuild);
            return Role::refused;
        case Outcome::taken:
        case Outcome::unreachable:
        case Outcome::silent:
            break;
        }
        error_ = cannotHandOver(program, Failure::notAnswering);
        return Role::unanswered;
    }
}

std::string SingleInstance::cannotHandOver(std::optional<pid_t> program, Failure failure) const {
    const std::string running = "Orvane is already running for this display" +
                                (program ? " as process " + std::to_string(*program) : std::string());
    // A build from before this exchange, or one that speaks another, can't take the request however long it is given:
    // the way out is to quit it.
    const auto other = program ? InstanceSocket::otherProgramOf(*program) : std::nullopt;
    if (other || failure == Failure::anotherBuild) {
        return running + ", but it is " + (other && other->replaced ? "an earlier" : "another") + " build of Orvane" +
               (other ? " (" + other->path + (other->replaced ? ", since replaced" : "") + ")" : std::string()) +
               " that can't take this start's request: quit it (Quit in the menu of its tray icon" +
               (program ? ", or kill " + std::to_string(*program) : std::string()) + "), then start Orvane again";
    }
    if (failure == Failure::unreachable) {
        return running + ", but can't be reached from this start's environment to take its request";
    }
    return running + ", but is not answering: it did not take the request within " +
           std::to_string(kHandOverMilliseconds / 1000) + " seconds";
}

SingleInstance::Attempt SingleInstance::acquire() {
    release();
    std::string reasons;
    for (std::size_t next = 0;;) {
        Place place = lockFirstPrivate(folders_, name_, next);
        reasons += (reasons.empty() || place.reasons.empty() ? "" : "; ") + place.reasons;
        if (!place.socket) break;
        // Another program holds the lock: this start never runs beside it, whether it hands over or not.
        if (!place.lock.isOpen()) return Busy{place.socket, place.holder};
        lock_ = std::move(place.lock);
        if (auto attempt = acquireWithPrivateLock(*place.socket)) return std::move(*attempt);
        reasons += (reasons.empty() ? "" : "; ") + error_;
        next = place.index + 1;
    }
    error_ = reasons;
    return startWithoutFolder();
}

std::optional<SingleInstance::Busy> SingleInstance::acquireClaim() {
    Place place = lockFirstPrivate(claimFolders_, claimName_, 0);
    noClaim_ = place.socket ? std::string() : place.reasons;
    if (!place.socket) return std::nullopt;
    if (!place.lock.isOpen()) return Busy{place.socket, place.holder};
    claim_ = std::move(place.lock);
    if (const int error = listener_.listenAt(*place.socket); error != 0) {
        // Held, the claim still keeps a second program from running; it only can't be reached.
        noClaim_ = "Could not listen on " + place.socket->text() + ": " + std::strerror(error);
    } else {
        socketFiles_.push_back(place.socket->text());
    }
    return std::nullopt;
}

std::optional<SingleInstance::Attempt> SingleInstance::acquireWithPrivateLock(const SocketAddress& own) {
    // The claim first: the program for this display on the data folder holds it, whatever has become of its lock
    // files there, which may have been removed or replaced under it.
    if (auto busy = acquireClaim()) {
        release();
        return std::move(*busy);
    }
    // A program for this display that took its lock in another private folder works on the same data. A folder that
    // can hold no lock file holds no data either.
    std::string unsaved;
    auto display = data_.hold(DataFolderLocks::displayLockName(name_), LOCK_EX);
    switch (display.hold) {
    case DataFolderLocks::Hold::held:
        displayLock_ = std::move(display.file);
        break;
    case DataFolderLocks::Hold::impossible:
        unsaved = display.error;
        break;
    case DataFolderLocks::Hold::taken:
        release();
        // Its holder has no claim where this start looked (it is of an earlier build, or found no claim folder).
        return Busy{std::nullopt, display.holder};
    case DataFolderLocks::Hold::blocked:
        release();
        error_ = display.error;
        return Role::refused;
    }
    // Shared with the programs of the user's other displays; only one that found no private folder holds it alone.
    auto shared = data_.hold(DataFolderLocks::sharedLockName(), LOCK_SH);
    switch (shared.hold) {
    case DataFolderLocks::Hold::held:
        dataLock_ = std::move(shared.file);
        break;
    case DataFolderLocks::Hold::impossible:
        break;
    case DataFolderLocks::Hold::taken:
        release();
        error_ = "Orvane is already running on " + data_.folder().string() +
                 " and cannot be handed this request, as it found no private folder to listen in";
        return Role::refused;
    case DataFolderLocks::Hold::blocked:
        release();
        error_ = shared.error;
        return Role::refused;
    }
    if (const int error = listener_.listenAt(own); error != 0) {
        release();
        error_ = "Could not listen on " + own.text() + ": " + std::strerror(error);
        return std::nullopt;
    }
    socketFiles_.push_back(own.text());
    if (unsaved.empty()) return Role::primary;
    error_ = unsaved;
    return Role::unsaved;
}

SingleInstance::Role SingleInstance::startWithoutFolder() {
    const std::string noFolder = error_;
    auto alone = data_.hold(DataFolderLocks::sharedLockName(), LOCK_EX);
    switch (alone.hold) {
    case DataFolderLocks::Hold::held:
        dataLock_ = std::move(alone.file);
        error_ = noFolder;
        return Role::alone;
    case DataFolderLocks::Hold::taken:
        error_ = "Orvane is already running on " + data_.folder().string() +
                 ", and this start has no private folder to hand its request over in: " + noFolder;
        return Role::refused;
    case DataFolderLocks::Hold::blocked:
        error_ = alone.error;
        return Role::refused;
    case DataFolderLocks::Hold::impossible:
        break;
    }
    error_ = noFolder + "; " + alone.error;
    return Role::unavailable;
}

} // namespace orvane
