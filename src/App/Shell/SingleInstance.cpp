#include "App/Shell/SingleInstance.hpp"

#include <QLocalSocket>
#include <QPointer>
#include <QThread>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// Arguments are paths and a few flags; anything larger is not a start of ours.
constexpr qsizetype kMaxMessageBytes = 1 << 20;
// The running program may hold the lock a moment before it listens.
constexpr int kConnectAttempts = 40;
constexpr int kConnectPauseMs = 50;
constexpr int kIoTimeoutMs = 2000;

bool peerIsThisUser(qintptr descriptor) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == ::geteuid();
}

std::vector<std::string> splitMessage(const QByteArray& message) {
    std::vector<std::string> arguments;
    for (const auto& part : message.split('\0')) arguments.emplace_back(part.constData(), part.size());
    // Every argument ends with a NUL, so the split leaves one empty piece at the end.
    if (!arguments.empty()) arguments.pop_back();
    return arguments;
}

} // namespace

SingleInstance::SingleInstance(std::filesystem::path folder, std::string_view display,
                               std::shared_ptr<Scheduler> scheduler)
    : folder_(std::move(folder)), name_(nameFor(display)), scheduler_(std::move(scheduler)) {}

SingleInstance::~SingleInstance() {
    // Stop listening before giving up the lock, so the socket of a program that starts next is never removed.
    server_.close();
    if (lock_ >= 0) ::close(lock_);
}

std::filesystem::path SingleInstance::defaultFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::filesystem::path(runtime) / "orvane";
    return std::filesystem::temp_directory_path() / ("orvane-" + std::to_string(::geteuid()));
}

std::string SingleInstance::nameFor(std::string_view display) {
    // An X display is "[host]:number[.screen]": the screen is one of the same server's, and "unix" is the local
    // host by another name.
    const auto colon = display.rfind(':');
    if (colon != std::string_view::npos) {
        const auto dot = display.find('.', colon);
        if (dot != std::string_view::npos) display = display.substr(0, dot);
        if (display.substr(0, colon) == "unix") display.remove_prefix(colon);
    }
    std::string name = "instance-";
    for (const char c : display) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '-' || c == '_') {
            name += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            name += escaped;
        }
    }
    return name;
}

std::string SingleInstance::preparePrivateFolder() {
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
    error_ = preparePrivateFolder();
    if (!error_.empty()) return Role::unavailable;

    const auto lockPath = folder_ / (name_ + ".lock");
    lock_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0) {
        error_ = "Could not open " + lockPath.string() + ": " + std::strerror(errno);
        return Role::unavailable;
    }
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock_);
        lock_ = -1;
        if (handOver(arguments)) return Role::handedOver;
        if (error_.empty()) error_ = "The running Orvane could not be reached";
        return Role::unavailable;
    }

    // Holding the lock, any socket left here belongs to a program that ended without cleaning up.
    const QString socketPath = QString::fromStdString((folder_ / name_).string());
    QLocalServer::removeServer(socketPath);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath)) {
        error_ = "Could not listen on " + socketPath.toStdString() + ": " + server_.errorString().toStdString();
        return Role::unavailable;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] { accept(); });
    return Role::primary;
}

bool SingleInstance::handOver(const std::vector<std::string>& arguments) {
    const QString socketPath = QString::fromStdString((folder_ / name_).string());
    QLocalSocket socket;
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(kIoTimeoutMs)) break;
        QThread::msleep(kConnectPauseMs);
    }
    if (socket.state() != QLocalSocket::ConnectedState) return false;
    if (!peerIsThisUser(socket.socketDescriptor())) {
        error_ = "The program listening on " + socketPath.toStdString() + " runs as another user";
        socket.abort();
        return false;
    }
    QByteArray message;
    for (const auto& argument : arguments) {
        message.append(argument.data(), static_cast<qsizetype>(argument.size()));
        message.append('\0');
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kIoTimeoutMs)) return false;
    }
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor()) || waiting_ >= kMaxWaitingStarts) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++waiting_;
        struct Incoming {
            QByteArray data;
            bool refused = false;
            bool finished = false;
            ScopedTask deadline;
        };
        auto incoming = std::make_shared<Incoming>();
        // Runs once per connection, whether the peer ended it or it was dropped.
        const auto finish = [this, socket, incoming] {
            if (incoming->finished) return;
            incoming->finished = true;
            incoming->deadline.cancel();
            --waiting_;
            socket->deleteLater();
        };
        const auto drop = [socket, incoming, finish] {
            incoming->refused = true;
            socket->abort();
            finish();
        };
        // The socket goes with the server, so a deadline that outlives it does nothing.
        incoming->deadline = scheduler_->after(kMessageTimeoutSeconds, [alive = QPointer(socket), drop] {
            if (alive) drop();
        });
        connect(socket, &QLocalSocket::readyRead, this, [socket, incoming, drop] {
            if (incoming->refused) return;
            incoming->data.append(socket->readAll());
            if (incoming->data.size() > kMaxMessageBytes) drop();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, incoming, finish] {
            if (incoming->finished) return;
            finish();
            if (incoming->refused) return;
            incoming->data.append(socket->readAll());
            // Every argument ends with a NUL: anything else was cut off. A start without arguments sends nothing.
            if (!incoming->data.isEmpty() && !incoming->data.endsWith('\0')) return;
            if (onArguments) onArguments(splitMessage(incoming->data));
        });
    }
}

} // namespace orvane
