#include "App/Shell/SingleInstance.hpp"

#include "App/Shell/InstanceHandOver.hpp"
#include "Base/Support/Log.hpp"
#include "Platform/Linux/Ownership/PathOwnership.hpp"

#include <QDir>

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

} // namespace

SingleInstance::SingleInstance(std::vector<std::filesystem::path> folders, std::filesystem::path dataFolder,
                               std::string_view display, std::shared_ptr<Scheduler> scheduler, FileSystem& files)
    : folders_(std::move(folders)), data_(std::move(dataFolder), files), name_(nameFor(display)),
      claim_(data_.claim(name_)), listener_(std::move(scheduler)) {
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
    if (socketFile_) ::unlink(std::exchange(socketFile_, std::nullopt)->c_str());
}

void SingleInstance::release() {
    stopListening();
    listener_.close();
    lock_.close();
    displayLock_.close();
    dataLock_.close();
}

std::vector<std::filesystem::path> SingleInstance::defaultFolders() {
    std::vector<std::filesystem::path> folders;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') folders.push_back(std::filesystem::path(runtime) / "orvane");
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const auto cacheFolder = cache && cache[0] == '/' ? std::filesystem::path(cache)
                                                      : std::filesystem::path(QDir::homePath().toStdString()) / ".cache";
    folders.push_back(cacheFolder / "orvane");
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

std::string SingleInstance::preparePrivateFolder() {
    // A folder where others may add entries lets them make this one first, or swap it once made.
    const auto parent = folder_.parent_path();
    if (auto reason = linux_platform::whyOthersCanChange(parent, linux_platform::StickyFolders::allowed);
        !reason.empty()) {
        return folder_.string() + " is not private to this user: " + reason;
    }
    std::error_code ignored;
    std::filesystem::create_directories(parent, ignored);
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
        return "Could not create " + folder_.string() + ": " + std::strerror(errno);
    }
    struct stat info {};
    if (::lstat(folder_.c_str(), &info) != 0) return "Could not read " + folder_.string() + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        return folder_.string() + " is not a folder private to this user";
    }
    return {};
}

SingleInstance::Role SingleInstance::start(const std::vector<std::string>& arguments) {
    const std::string message = InstanceSocket::encode(arguments);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandOverMilliseconds);
    bool withClaim = true;
    // Each try takes the locks anew: a program that held one and could not be handed the arguments may have ended
    // meanwhile, and then this start runs in its place.
    for (bool first = true;; first = false) {
        if (!first) std::this_thread::sleep_for(kHandOverRetryPause);
        Attempt attempt = acquire(withClaim);
        if (const auto* role = std::get_if<Role>(&attempt)) return *role;
        const Busy& busy = std::get<Busy>(attempt);
        using Outcome = InstanceHandOver::Outcome;
        const auto handOver = busy.address ? InstanceHandOver::offer(*busy.address, message, deadline)
                                           : InstanceHandOver{Outcome::unreachable, std::nullopt};
        const bool timeUp = std::chrono::steady_clock::now() >= deadline;
        if (handOver.outcome == Outcome::taken) return Role::handedOver;
        if (handOver.outcome == Outcome::unreachable && !timeUp) continue;
        if (busy.claimOnly && handOver.outcome != Outcome::silent) {
            // Something that is no program of the user's (another user's program, one that greets otherwise, or a
            // socket that never listens) has this display's claim: this start runs on the locks alone.
            const std::string who = handOver.outcome == Outcome::anotherUser ? "another user's program"
                                    : handOver.outcome == Outcome::notOrvane ? "a program that is not Orvane"
                                                                             : "a socket nobody answers on";
            logLine("Orvane: " + claim_.text() + ", where Orvane listens for later starts on " +
                    data_.folder().string() + ", is held by " + who +
                    (handOver.peer ? " (process " + std::to_string(*handOver.peer) + ")" : std::string()) +
                    "; Orvane runs without it");
            withClaim = false;
            continue;
        }
        switch (handOver.outcome) {
        case Outcome::anotherUser:
            error_ = "The program listening on " + busy.address->text() + " runs as another user";
            return Role::refused;
        case Outcome::notOrvane:
            error_ = "The program listening on " + busy.address->text() +
                     " is not Orvane, so this start hands it nothing";
            return Role::refused;
        case Outcome::taken:
        case Outcome::unreachable:
        case Outcome::silent:
            break;
        }
        error_ = notAnswering(handOver.peer ? handOver.peer : busy.holder);
        return Role::unanswered;
    }
}

std::string SingleInstance::notAnswering(std::optional<pid_t> program) const {
    return "Orvane is already running for this display" +
           (program ? " as process " + std::to_string(*program) + "," : std::string()) +
           " but is not answering: it did not take the request within " +
           std::to_string(kHandOverMilliseconds / 1000) + " seconds";
}

SingleInstance::Attempt SingleInstance::acquire(bool withClaim) {
    release();
    std::string reasons;
    const auto fail = [&reasons](const std::string& reason) { reasons += (reasons.empty() ? "" : "; ") + reason; };
    for (const auto& folder : folders_) {
        folder_ = folder;
        if (auto reason = preparePrivateFolder(); !reason.empty()) {
            fail(reason);
            continue;
        }
        const auto lockPath = folder_ / (name_ + ".lock");
        int error = 0;
        lock_ = LockFile::open(lockPath, error);
        if (lock_.isOpen()) error = lock_.lock(LOCK_EX);
        if (error == EWOULDBLOCK) {
            // Another program holds the lock: this start never runs beside it, whether it hands over or not.
            const auto holder = lock_.holder();
            release();
            const auto socketPath = folder_ / name_;
            if (const auto address = SocketAddress::file(socketPath)) return Busy{*address, holder, false};
            error_ = "Could not reach " + socketPath.string() + ": the path is too long";
            return Role::unanswered;
        }
        if (error != 0) {
            release();
            fail("Could not lock " + lockPath.string() + ": " + std::strerror(error));
            continue;
        }
        if (auto attempt = acquireWithPrivateLock(withClaim)) return std::move(*attempt);
        fail(error_);
    }
    error_ = reasons;
    return startWithoutFolder();
}

std::optional<SingleInstance::Attempt> SingleInstance::acquireWithPrivateLock(bool withClaim) {
    // The claim first: the program for this display on the data folder holds it, whatever has become of its lock
    // files there, which may have been removed or replaced under it.
    if (withClaim) {
        if (const int error = listener_.listenAt(claim_); error == EADDRINUSE) {
            release();
            return Busy{claim_, std::nullopt, true};
        } else if (error != 0) {
            logLine("Orvane: can't listen on " + claim_.text() + " for later starts on " + data_.folder().string() +
                    ": " + std::strerror(error));
        }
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
        // Reached at its claim, unless the claim was found to be another's: then it can't be.
        return Busy{withClaim ? std::optional(claim_) : std::nullopt, display.holder, false};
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
    // Holding the lock, any socket left here belongs to a program that ended without cleaning up.
    const auto socketPath = folder_ / name_;
    const auto address = SocketAddress::file(socketPath);
    if (!address) {
        release();
        error_ = "Could not listen on " + socketPath.string() + ": the path is too long";
        return std::nullopt;
    }
    ::unlink(socketPath.c_str());
    if (const int error = listener_.listenAt(*address); error != 0) {
        release();
        error_ = "Could not listen on " + socketPath.string() + ": " + std::strerror(error);
        return std::nullopt;
    }
    socketFile_ = socketPath;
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
