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
// in different private folders, but meet in the program's claim on the data folder for its display: a lock and a
// socket in a folder private to the user that every start on that data finds, whatever its environment says of its
// runtime and cache folders, and outside the data folder, whatever a clean-up tool does there. No other user can
// take the claim first. The data folder's own locks (`DataFolderLocks`) decide where no such folder can be had, and
// against a program of an earlier build, which claimed otherwise.
// Where no private folder can be had for the lock, a start holds the data folder alone instead, and any later start
// on it ends, saying why: no program ever runs beside one it cannot reach on the same data. Main thread only.
class SingleInstance final {
public:
    enum class Role {
        primary,    // this is the running program; arguments from later starts arrive through `onArguments`
        handedOver, // another start runs already and took the arguments: exit
        unanswered, // another start runs already but did not take the arguments in time: say why and exit
        alone,      // no private folder for the lock: this start runs holding the data folder, and later starts
                    // on it are refused, not handed over; say why
        refused,    // another program works on the data folder and cannot be handed the arguments (it is no Orvane, or
                    // another build, or can't be reached from this start), or a lock file's name there is taken by
                    // something that cannot be set aside: say why and exit
        unavailable, // neither a private folder nor the data folder can be locked: run on alone and say why
        unsaved,     // this is the running program, but the data folder can hold no lock file (read-only, full), and
                     // so none of the user's changes either, or its lock files can't be locked: say why
    };

    // `folders` are tried in turn for the lock and the socket, and `claimFolders` for the claim: the first is taken
    // that can be made, or is, a folder private to the user (0700) in a folder no other user can change or add to.
    // `dataFolder` is the folder of the user's data the program works on (made when missing). `display` names the
    // display the program shows on (":1", "wayland-0" …). Through `files` free names are found for what is set aside
    // in the data folder.
    SingleInstance(std::vector<std::filesystem::path> folders, std::vector<std::filesystem::path> claimFolders,
                   std::filesystem::path dataFolder, std::string_view display, std::shared_ptr<Scheduler> scheduler,
                   FileSystem& files);
    ~SingleInstance();

    // Places no other user can take first (linux_platform::usersPrivateFolders, from the toolkit's home folder):
    // $XDG_RUNTIME_DIR/orvane, then orvane in the user's cache folder
    // ($XDG_CACHE_HOME, else ~/.cache).
    static std::vector<std::filesystem::path> defaultFolders();
    // The same for the claim, found whatever the start's environment says of these folders, so that every start on
    // the same data finds the same one: orvane in the user's runtime folder (/run/user/<uid>, when the system made
    // one), then in the home's cache folder (~/.cache).
    static std::vector<std::filesystem::path> defaultClaimFolders();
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
        std::optional<SocketAddress> address; // none when it can't be reached from this start
        std::optional<pid_t> holder;          // when known
    };
    using Attempt = std::variant<Role, Busy>;

    // One try at every lock.
    Attempt acquire();
    // With the lock in the private folder held: the claim, the data folder's locks, and the sockets. None when this
    // folder can't have the socket.
    std::optional<Attempt> acquireWithPrivateLock(const SocketAddress& own);
    // Holds the claim, and listens there, in the first claim folder that can have it: none when it is held, or no
    // folder can have it (`noClaim_` says why); else where the program that holds it listens.
    std::optional<Busy> acquireClaim();
    Role startWithoutFolder();
    void release();
    // How a running program failed this start's request.
    enum class Failure {
        notAnswering, // it did not take it in time
        unreachable,  // it listens where this start can't reach it
        anotherBuild, // it speaks another exchange
    };
    // Why this start ends although `program` runs: what the failure says, unless that program runs another program
    // file than this one: then that it is another build, to be quit first.
    std::string cannotHandOver(std::optional<pid_t> program, Failure failure) const;

    std::vector<std::filesystem::path> folders_;
    std::vector<std::filesystem::path> claimFolders_;
    DataFolderLocks data_;
    std::string name_;
    // The name of the claim's lock and socket, in a claim folder.
    std::string claimName_;
    LockFile lock_;
    // The claim, held by the program for this display on the data folder, whatever happens to the lock files there.
    LockFile claim_;
    // Why later starts may not find this program through its claim, when they may not.
    std::string noClaim_;
    // The data folder's lock for this display, held by a program with a private folder.
    LockFile displayLock_;
    // The data folder's lock for all displays, held shared by a program with a private folder and alone by one
    // without.
    LockFile dataLock_;
    InstanceListener listener_;
    // The socket files listened on, to remove when listening stops.
    std::vector<std::filesystem::path> socketFiles_;
    std::string error_;
};

} // namespace orvane
