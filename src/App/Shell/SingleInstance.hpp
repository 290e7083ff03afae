#pragma once

#include "App/Shell/DataFolderLocks.hpp"
#include "App/Shell/InstanceListener.hpp"
#include "App/Shell/InstanceSocket.hpp"
#include "App/Shell/LockFile.hpp"
#include "Base/Support/Scheduler.hpp"
#include "Platform/FileSystem.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvane {

// Keeps one running program per user and display. The first start holds a lock in a folder only the user can enter
// and listens on a local socket beside it, both named after its display; a later start for the same display hands
// its arguments (a window to open, files) to the first, waits for it to confirm, and exits; one for another display
// runs on its own. The lock alone decides which start runs: a later start never runs beside the program that holds
// it, even when it cannot reach it; once that program has gone, though, the start runs in its place.
// Two starts that see another environment (one from a login shell without $XDG_RUNTIME_DIR, say) take their locks
// in different private folders, but meet where they work, in the data folder (`DataFolderLocks`): the later one
// hands its arguments over to the running program's claim there. Where no private folder can be had for the lock, a
// start holds the data folder alone instead, and any later start on it ends, saying why: no program ever runs beside
// one it cannot reach on the same data. Main thread only.
class SingleInstance final {
public:
    enum class Role {
        primary,    // this is the running program; arguments from later starts arrive through `onArguments`
        handedOver, // another start runs already and took the arguments: exit
        unanswered, // another start runs already but did not take the arguments in time: say why and exit
        alone,      // no private folder for the lock: this start runs holding the data folder, and later starts
                    // on it are refused, not handed over; say why
        refused,    // another program works on the data folder and cannot be handed the arguments, or a lock file's name
                    // there is taken by something that cannot be set aside: say why and exit
        unavailable, // neither a private folder nor the data folder can be locked: run on alone and say why
        unsaved,     // this is the running program, but the data folder can hold no lock file (read-only, full), and
                     // so none of the user's changes either, or its lock files can't be locked: say why
    };

    // `folders` are tried in turn for the lock and the socket: the first is taken that can be made, or is, a folder
    // private to the user (0700) in a folder no other user can change or add to. `dataFolder` is the folder of the
    // user's data the program works on (made when missing). `display` names the display the program shows on
    // (":1", "wayland-0" …). Through `files` free names are found for what is set aside in the data folder.
    SingleInstance(std::vector<std::filesystem::path> folders, std::filesystem::path dataFolder,
                   std::string_view display, std::shared_ptr<Scheduler> scheduler, FileSystem& files);
    ~SingleInstance();

    // Places no other user can take first: $XDG_RUNTIME_DIR/orvane, then orvane in the user's cache folder
    // ($XDG_CACHE_HOME, else ~/.cache).
    static std::vector<std::filesystem::path> defaultFolders();
    // The name of the lock and the socket for `display`: one for every way of writing the same X display (":1",
    // ":01", ":1.0", "unix:1"), made of characters safe in a file name.
    static std::string nameFor(std::string_view display);

    // Becomes the running program or hands `arguments` to it. Call once.
    Role start(const std::vector<std::string>& arguments);
    // The running program's end as it leaves its event loop: later starts are no longer heard and the socket file
    // goes, while the locks and the claim stay until the process ends, so none runs beside a teardown that the
    // termination watch may cut short. Also done on destruction.
    void stopListening();
    // Why the role is `unanswered`, `alone`, `refused`, `unavailable` or `unsaved`.
    const std::string& error() const { return error_; }

    // The arguments of each later start, in the running program.
    std::function<void(const std::vector<std::string>&)> onArguments;

    // How long a later start tries to hand its arguments over (the running program may be starting, busy or
    // crowded) before it gives up.
    static constexpr int kHandOverMilliseconds = 5000;

private:
    // A program that holds what this start needs, and where it listens.
    struct Busy {
        std::optional<SocketAddress> address; // none when it can't be reached (its claim is another's)
        std::optional<pid_t> holder;          // when known
        bool claimOnly = false;               // it holds the claim, and no lock file this start found
    };
    using Attempt = std::variant<Role, Busy>;

    // One try at every lock, this display's claim in the data folder too unless `withClaim` is false.
    Attempt acquire(bool withClaim);
    // With the lock in the private folder held: the data folder's locks and claim, and the socket. None when this
    // folder can't have the socket.
    std::optional<Attempt> acquireWithPrivateLock(bool withClaim);
    Role startWithoutFolder();
    std::string preparePrivateFolder();
    void release();
    // Why this start ends although a program runs: it is not answering.
    std::string notAnswering(std::optional<pid_t> program) const;

    std::vector<std::filesystem::path> folders_;
    DataFolderLocks data_;
    // The folder of the lock and the socket, once one is taken.
    std::filesystem::path folder_;
    std::string name_;
    // Where the program for this display on the data folder listens, whatever happens to the lock files there.
    SocketAddress claim_;
    LockFile lock_;
    // The data folder's lock for this display, held by a program with a private folder.
    LockFile displayLock_;
    // The data folder's lock for all displays, held shared by a program with a private folder and alone by one
    // without.
    LockFile dataLock_;
    InstanceListener listener_;
    // The socket file listened on, to remove when listening stops.
    std::optional<std::filesystem::path> socketFile_;
    std::string error_;
};

} // namespace orvane
