#pragma once

#include <QLocalServer>
#include <QObject>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orvane {

// Keeps one running program per user session. The first start holds a lock in a folder only the user can enter
// and listens on a local socket beside it; a later start hands its arguments (a window to open, files) to the first
// and exits. Both ends check that the peer runs as the same user. Main thread only.
class SingleInstance final : public QObject {
public:
    enum class Role {
        primary,    // this is the running program; arguments from later starts arrive through `onArguments`
        handedOver, // another start runs already and took the arguments: exit
        unavailable // no safe place for the socket, or the running program cannot be reached: run on alone
    };

    // `folder` holds the lock and the socket; it is created private (0700) and refused when anyone else may
    // enter it.
    explicit SingleInstance(std::filesystem::path folder);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/orvane, else a folder of the user's own in the temporary directory.
    static std::filesystem::path defaultFolder();

    // Becomes the running program or hands `arguments` to it. Call once.
    Role start(const std::vector<std::string>& arguments);
    // Why the role is `unavailable`.
    const std::string& error() const { return error_; }

    // The arguments of each later start, in the running program.
    std::function<void(const std::vector<std::string>&)> onArguments;

private:
    std::string preparePrivateFolder();
    bool handOver(const std::vector<std::string>& arguments);
    void accept();

    std::filesystem::path folder_;
    int lock_ = -1;
    QLocalServer server_;
    std::string error_;
};

} // namespace orvane
