#include "App/Shell/SingleInstance.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/Ownership/PathOwnership.hpp"
#include "Platform/SetAside.hpp"

#include <QDir>
#include <QSocketNotifier>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace orvane {

namespace {

// Arguments are paths and a few flags; anything larger is not a start of ours.
constexpr qsizetype kMaxMessageBytes = 1 << 20;
// The running program may hold the lock a moment before it listens, or drop a start when crowded: a later start
// tries again after this pause.
constexpr int kRetryPauseMs = 50;
// What the running program sends back once it has the whole message.
constexpr char kTaken = '\1';
// The data folder's lock, shared by the programs of the user's displays; each display's is this + "-" + its name.
constexpr std::string_view kDataLock = ".orvane-running";
// How long a start waits for another that is setting aside what has a lock file's name.
constexpr auto kSetAsideWait = std::chrono::seconds(2);

void closeLock(int& descriptor) {
    if (descriptor >= 0) ::close(std::exchange(descriptor, -1));
}

// What an entry that has a lock file's name is, when it can't be one: a lock file is a regular file of the user's.
std::string unlikeALockFile(const struct stat& entry) {
    if (S_ISDIR(entry.st_mode)) return "a folder";
    if (S_ISLNK(entry.st_mode)) return "a link";
    if (!S_ISREG(entry.st_mode)) return "not a regular file";
    if (entry.st_uid != ::geteuid()) return "another user's file";
    return {};
}

// Who is on the other end of a connected socket.
std::optional<ucred> peerOf(int descriptor) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return std::nullopt;
    return credentials;
}

bool peerIsThisUser(int descriptor) {
    const auto peer = peerOf(descriptor);
    return peer && peer->uid == ::geteuid();
}

std::vector<std::string> splitMessage(const QByteArray& message) {
    std::vector<std::string> arguments;
    for (const auto& part : message.split('\0')) arguments.emplace_back(part.constData(), part.size());
    // Every argument ends with a NUL, so the split leaves one empty piece at the end.
    if (!arguments.empty()) arguments.pop_back();
    return arguments;
}

// The address of the socket at `path`, when the path fits.
std::optional<sockaddr_un> addressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.native().size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.native().size());
    return address;
}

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

struct SingleInstance::Incoming {
    QSocketNotifier* notifier; // a child of the instance
    std::uint64_t order = 0;   // when it was taken
    QByteArray data;
    ScopedTask deadline;
};

SingleInstance::SingleInstance(std::vector<std::filesystem::path> folders, std::filesystem::path dataFolder,
                               std::string_view display, std::shared_ptr<Scheduler> scheduler)
    : folders_(std::move(folders)), dataFolder_(std::move(dataFolder)), name_(nameFor(display)),
      scheduler_(std::move(scheduler)) {}

SingleInstance::~SingleInstance() {
    // Listening stops before the locks go, so the socket of a program that starts next is never removed.
    stopListening();
    release();
}

void SingleInstance::release() {
    closeLock(lock_);
    closeLock(displayLock_);
    closeLock(dataLock_);
}

void SingleInstance::stopListening() {
    resumeListening_.cancel();
    while (!incoming_.empty()) finish(incoming_.begin()->first);
    if (listener_ < 0) return;
    listening_.reset();
    ::unlink((folder_ / name_).c_str());
    ::close(std::exchange(listener_, -1));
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
    std::string reasons;
    for (const auto& folder : folders_) {
        if (const auto role = startIn(folder, arguments)) return *role;
        reasons += (reasons.empty() ? "" : "; ") + error_;
    }
    error_ = reasons;
    return startWithoutFolder();
}

std::optional<SingleInstance::Role> SingleInstance::startIn(const std::filesystem::path& folder,
                                                            const std::vector<std::string>& arguments) {
    folder_ = folder;
    error_ = preparePrivateFolder();
    if (!error_.empty()) return std::nullopt;

    const auto lockPath = folder_ / (name_ + ".lock");
    lock_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0) {
        error_ = "Could not open " + lockPath.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        release();
        // Another program holds the lock: this start never runs beside it, whether it hands over or not.
        const auto socketPath = folder_ / name_;
        return handOver(arguments, [&] { return std::optional(socketPath); }) ? Role::handedOver : Role::unanswered;
    }
    // A program for this display that took its lock in another private folder works on the same data: it is the
    // running one, reached where it recorded. A folder that can hold no lock file holds no data either.
    switch (hold(std::string(kDataLock) + "-" + name_, LOCK_EX, displayLock_)) {
    case Hold::held:
    case Hold::impossible:
        break;
    case Hold::taken:
        release();
        return handOver(arguments, [this] { return recordedSocket(); }) ? Role::handedOver : Role::unanswered;
    case Hold::blocked:
        release();
        return Role::refused;
    }
    // Shared with the programs of the user's other displays; only one that found no private folder holds it alone.
    switch (hold(std::string(kDataLock), LOCK_SH, dataLock_)) {
    case Hold::held:
    case Hold::impossible:
        break;
    case Hold::taken:
        release();
        error_ = "Orvane is already running on " + dataFolder_.string() +
                 " and cannot be handed this request, as it found no private folder to listen in";
        return Role::refused;
    case Hold::blocked:
        release();
        return Role::refused;
    }
    if (!listen()) {
        release();
        return std::nullopt;
    }
    recordSocket();
    return Role::primary;
}

SingleInstance::Role SingleInstance::startWithoutFolder() {
    const std::string noFolder = error_;
    switch (hold(std::string(kDataLock), LOCK_EX, dataLock_)) {
    case Hold::held:
        error_ = noFolder;
        return Role::alone;
    case Hold::taken:
        error_ = "Orvane is already running on " + dataFolder_.string() +
                 ", and this start has no private folder to hand its request over in: " + noFolder;
        return Role::refused;
    case Hold::blocked:
        return Role::refused;
    case Hold::impossible:
        break;
    }
    error_ = noFolder + "; nor can " + dataFolder_.string() + " be held";
    return Role::unavailable;
}

SingleInstance::Hold SingleInstance::hold(const std::string& name, int operation, int& descriptor) {
    std::error_code ignored;
    std::filesystem::create_directories(dataFolder_, ignored);
    // A file of the user's own inside the folder, never the folder itself: any user who may read a folder may open
    // it and hold a lock on it. Nor anything else in the file's place (a link, another user's file), which would
    // leave the lock to whoever controls it.
    const auto path = dataFolder_ / name;
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat entry {};
        const bool there = ::lstat(path.c_str(), &entry) == 0;
        std::string what = there ? unlikeALockFile(entry) : std::string();
        if (what.empty()) {
            descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
            struct stat opened {};
            if (descriptor >= 0 && ::fstat(descriptor, &opened) == 0 && unlikeALockFile(opened).empty()) {
                if (::flock(descriptor, operation | LOCK_NB) == 0) return Hold::held;
                const bool taken = errno == EWOULDBLOCK;
                closeLock(descriptor);
                return taken ? Hold::taken : Hold::impossible;
            }
            closeLock(descriptor);
            // Nothing was there and nothing can be made: no lock file, and no data either.
            if (!there && ::lstat(path.c_str(), &entry) != 0) return Hold::impossible;
            // Made by someone else meanwhile, or a file of the user's they may not open: looked at again.
            if (!there) continue;
            what = "a file Orvane can't open";
        }
        if (error_ = setAside(path, entry, what); !error_.empty()) return Hold::blocked;
    }
    error_ = "Orvane can't hold " + path.string() + ", as something keeps taking its place";
    return Hold::blocked;
}

std::string SingleInstance::setAside(const std::filesystem::path& path, const struct stat& judged,
                                     const std::string& what) {
    const auto refusal = [&](const std::string& why) {
        return path.string() + " is " + what + ", not the file Orvane locks so that no second program works on " +
               dataFolder_.string() + ", and Orvane couldn't set it aside (" + why + ")";
    };
    // Two starts may find the same entry: one at a time sets it aside, each only what it judged, so none ever moves
    // the lock file another has just made in its place and holds.
    struct Folder {
        int value = -1;
        ~Folder() {
            if (value >= 0) ::close(value);
        }
    } folder;
    folder.value = ::open(dataFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.value < 0) return refusal(std::strerror(errno));
    const auto deadline = std::chrono::steady_clock::now() + kSetAsideWait;
    while (::flock(folder.value, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return refusal(std::strerror(errno));
        if (std::chrono::steady_clock::now() >= deadline) return refusal("another program holds the folder");
        std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
    }
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0 || now.st_dev != judged.st_dev || now.st_ino != judged.st_ino) return {};
    const auto name = path.filename().string();
    const double seconds = double(std::time(nullptr));
    for (int number = 1; number <= SetAside::maxNumber; ++number) {
        const auto keptAs = SetAside::nameFor(name, seconds, number);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, (dataFolder_ / keptAs).c_str(), RENAME_NOREPLACE) == 0) {
            logLine("Orvane: " + path.string() + " was " + what +
                    ", not the file Orvane locks so that no second program works on " + dataFolder_.string() +
                    "; Orvane set it aside as " + keptAs);
            return {};
        }
        if (errno != EEXIST) return refusal(std::strerror(errno));
    }
    return refusal("every set-aside name is taken");
}

bool SingleInstance::listen() {
    // Holding the lock, any socket left here belongs to a program that ended without cleaning up.
    const auto socketPath = folder_ / name_;
    const auto address = addressOf(socketPath);
    if (!address) {
        error_ = "Could not listen on " + socketPath.string() + ": the path is too long";
        return false;
    }
    ::unlink(socketPath.c_str());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(listener_, SOMAXCONN) != 0) {
        error_ = "Could not listen on " + socketPath.string() + ": " + std::strerror(errno);
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
        return false;
    }
    listening_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    connect(listening_.get(), &QSocketNotifier::activated, this, [this] { accept(); });
    return true;
}

void SingleInstance::recordSocket() {
    if (displayLock_ < 0) return;
    const std::string socketPath = (folder_ / name_).string();
    // A start that reads it meanwhile finds nothing, or not all of it, and tries again.
    if (::ftruncate(displayLock_, 0) == 0) (void)::pwrite(displayLock_, socketPath.data(), socketPath.size(), 0);
}

std::optional<std::filesystem::path> SingleInstance::recordedSocket() const {
    const auto path = dataFolder_ / (std::string(kDataLock) + "-" + name_);
    const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0) return std::nullopt;
    struct stat info {};
    char buffer[sizeof(sockaddr_un::sun_path)];
    ssize_t got = -1;
    if (::fstat(file, &info) == 0 && unlikeALockFile(info).empty()) got = ::pread(file, buffer, sizeof buffer, 0);
    ::close(file);
    if (got <= 0) return std::nullopt;
    // Only a path as this program records it: a socket of this display's name in an absolute folder.
    const std::filesystem::path recorded(std::string(buffer, std::size_t(got)));
    if (recorded.native().find('\0') != std::string::npos || !recorded.is_absolute() || recorded.filename() != name_) {
        return std::nullopt;
    }
    return recorded;
}

bool SingleInstance::handOver(const std::vector<std::string>& arguments,
                              const std::function<std::optional<std::filesystem::path>()>& where) {
    std::string message;
    for (const auto& argument : arguments) {
        message += argument;
        message += '\0';
    }
    // The running program may be starting (holding the lock before it listens), busy, or crowded by peers that
    // never finish: each of those is tried again until the time is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandOverMilliseconds);
    for (bool first = true; std::chrono::steady_clock::now() < deadline; first = false) {
        if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
        const auto socketPath = where();
        if (socketPath && handOverOnce(message, deadline, *socketPath)) return true;
        if (!error_.empty()) return false;
    }
    const std::string within = std::to_string(kHandOverMilliseconds / 1000) + " seconds";
    error_ = silentProgram_ > 0 ? "Orvane is already running for this display as process " +
                                      std::to_string(silentProgram_) + " but does not answer: it did not take the "
                                      "request within " + within + ". End that process to start Orvane again"
                                : "Orvane is already running for this display but did not take the request within " +
                                      within;
    return false;
}

bool SingleInstance::handOverOnce(const std::string& message, std::chrono::steady_clock::time_point deadline,
                                  const std::filesystem::path& socketPath) {
    const auto address = addressOf(socketPath);
    if (!address) {
        error_ = "Could not reach " + socketPath.string() + ": the path is too long";
        return false;
    }
    struct Descriptor {
        int value = -1;
        ~Descriptor() {
            if (value >= 0) ::close(value);
        }
    } socket;
    const auto left = [&] {
        using std::chrono::milliseconds;
        const auto ms = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        return int(std::max<milliseconds::rep>(ms.count(), 1));
    };
    socket.value = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket.value < 0) return false;
    // A running program too busy to take the connection, or to read, holds this start back until the deadline only.
    const timeval sendTimeout{left() / 1000, (left() % 1000) * 1000};
    ::setsockopt(socket.value, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    if (::connect(socket.value, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) return false;
    if (!peerIsThisUser(socket.value)) {
        error_ = "The program listening on " + socketPath.string() + " runs as another user";
        return false;
    }
    silentProgram_ = peerOf(socket.value)->pid;
    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t written = ::send(socket.value, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        sent += std::size_t(written);
    }
    // The end of the message; the answer comes back the other way once the running program has all of it.
    if (::shutdown(socket.value, SHUT_WR) != 0) return false;
    for (;;) {
        pollfd answer{socket.value, POLLIN, 0};
        const int ready = ::poll(&answer, 1, left());
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char taken = 0;
        const ssize_t got = ::recv(socket.value, &taken, 1, 0);
        if (got < 0 && errno == EINTR) continue;
        return got == 1 && taken == kTaken;
    }
}

void SingleInstance::accept() {
    for (;;) {
        const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE) {
                listening_->setEnabled(false);
                resumeListening_ = scheduler_->after(1.0, [this] { listening_->setEnabled(true); });
            }
            return;
        }
        if (!peerIsThisUser(descriptor)) {
            ::close(descriptor);
            continue;
        }
        // Crowded: the start that has waited longest goes (a real start sends its message at once, so it is one
        // that never finishes, or one that tries again), never the newest.
        if (int(incoming_.size()) >= kMaxWaitingStarts) {
            const auto oldest = std::min_element(incoming_.begin(), incoming_.end(), [](const auto& a, const auto& b) {
                return a.second->order < b.second->order;
            });
            finish(oldest->first);
        }
        auto& incoming = *incoming_.emplace(descriptor, std::make_unique<Incoming>()).first->second;
        incoming.order = accepted_++;
        incoming.notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
        connect(incoming.notifier, &QSocketNotifier::activated, this, [this, descriptor] { read(descriptor); });
        // Dropped with its connection, so a deadline that outlives it does nothing.
        incoming.deadline = scheduler_->after(kMessageTimeoutSeconds, [this, descriptor] { finish(descriptor); });
        // A start's message is usually there already: taken now, before any later connection can crowd it out.
        read(descriptor);
    }
}

void SingleInstance::read(int descriptor) {
    const auto found = incoming_.find(descriptor);
    if (found == incoming_.end()) return;
    QByteArray& data = found->second->data;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(descriptor, buffer, sizeof buffer, 0);
        if (got > 0) {
            data.append(buffer, got);
            if (data.size() > kMaxMessageBytes) return finish(descriptor);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // The peer ended its message, and what arrived is all of it; a broken connection delivers nothing. Every
        // argument ends with a NUL: anything else was cut off. A start without arguments sends nothing.
        if (got < 0 || (!data.isEmpty() && !data.endsWith('\0'))) return finish(descriptor);
        const QByteArray message = std::move(data); // `data` goes with the connection
        // Told before the connection closes, so the start knows it may exit.
        ::send(descriptor, &kTaken, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        finish(descriptor);
        if (onArguments) onArguments(splitMessage(message));
        return;
    }
}

// Runs once per connection, whether the peer ended it or it was dropped.
void SingleInstance::finish(int descriptor) {
    const auto found = incoming_.find(descriptor);
    if (found == incoming_.end()) return;
    std::unique_ptr<Incoming> incoming = std::move(found->second);
    incoming_.erase(found);
    incoming->deadline.cancel();
    // The notifier may be the one whose signal runs now: it goes once the event loop is back.
    incoming->notifier->setEnabled(false);
    incoming->notifier->deleteLater();
    ::close(descriptor);
}

} // namespace orvane
