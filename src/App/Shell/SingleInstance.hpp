#pragma once

#include "Base/Support/Scheduler.hpp"

#include <QObject>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QSocketNotifier;
struct stat;

namespace orvane {

// Keeps one running program per user and display. The first start holds a lock in a folder only the user can enter
// and listens on a local socket beside it, both named after its display; a later start for the same display hands
// its arguments (a window to open, files) to the first, waits for it to confirm, and exits; one for another display
// runs on its own. The lock alone decides which start runs: a later start never runs beside the program that holds
// it, even when it cannot reach it. Both ends check that the peer runs as the same user. A few later starts may be
// heard at once, each for a few seconds (timed by the scheduler); when more arrive, the one waiting longest is
// dropped and its start tries again, so a stuck or hostile peer holds neither memory nor the socket.
// The data folder is held as well, shared by the programs of the user's displays, and so is a lock for the display
// inside it: two starts that see another environment (one from a login shell without $XDG_RUNTIME_DIR, say) take
// their locks in different private folders, but meet there, and the later one hands its arguments over to the
// socket the running program recorded in it. Where no private folder can be had for the lock, a start holds the
// data folder alone instead, and any later start on it ends, saying why: no program ever runs beside one it cannot
// reach on the same data. Whatever holds the name of a lock file in the data folder and is none (a folder, a link,
// another user's file) is set aside under a name of its own first; where it can't be, the start ends, saying why.
// Main thread only.
class SingleInstance final : public QObject {
public:
    enum class Role {
        primary,    // this is the running program; arguments from later starts arrive through `onArguments`
        handedOver, // another start runs already and took the arguments: exit
        unanswered, // another start runs already but did not take the arguments in time: say why and exit
        alone,      // no private folder for the lock: this start runs holding the data folder, and later starts
                    // on it are refused, not handed over; say why
        refused,    // another program works on the data folder and cannot be handed the arguments, or a lock file's name
                    // there is taken by something that cannot be set aside: say why and exit
        unavailable // neither a private folder nor the data folder can be locked: run on alone and say why
    };

    // `folders` are tried in turn for the lock and the socket: the first is taken that can be made, or is, a folder
    // private to the user (0700) in a folder no other user can change or add to. `dataFolder` is the folder of the
    // user's data the program works on (made when missing). `display` names the display the program shows on
    // (":1", "wayland-0" …).
    SingleInstance(std::vector<std::filesystem::path> folders, std::filesystem::path dataFolder,
                   std::string_view display, std::shared_ptr<Scheduler> scheduler);
    ~SingleInstance() override;

    // Places no other user can take first: $XDG_RUNTIME_DIR/orvane, then orvane in the user's cache folder
    // ($XDG_CACHE_HOME, else ~/.cache).
    static std::vector<std::filesystem::path> defaultFolders();
    // The name of the lock and the socket for `display`: one for every way of writing the same X display (":1",
    // ":01", ":1.0", "unix:1"), made of characters safe in a file name.
    static std::string nameFor(std::string_view display);

    // Becomes the running program or hands `arguments` to it. Call once.
    Role start(const std::vector<std::string>& arguments);
    // The running program's end as it leaves its event loop: later starts are no longer heard and the socket goes,
    // while the lock stays until the process ends, so none runs beside a teardown that the termination watch may
    // cut short. Also done on destruction.
    void stopListening();
    // Why the role is `unanswered`, `alone`, `refused` or `unavailable`.
    const std::string& error() const { return error_; }

    // The arguments of each later start, in the running program.
    std::function<void(const std::vector<std::string>&)> onArguments;

    // Later starts heard at once; one more drops the one that has waited longest.
    static constexpr int kMaxWaitingStarts = 8;
    // A later start that has not sent all its arguments by then is dropped.
    static constexpr double kMessageTimeoutSeconds = 5.0;
    // How long a later start tries to hand its arguments over (the running program may be starting, busy or
    // crowded) before it gives up.
    static constexpr int kHandOverMilliseconds = 5000;

private:
    struct Incoming;

    std::optional<Role> startIn(const std::filesystem::path& folder, const std::vector<std::string>& arguments);
    Role startWithoutFolder();
    // How holding a lock file in the data folder went.
    enum class Hold {
        held,       // this program holds it
        taken,      // another program's hold is in the way
        impossible, // the folder can hold no lock file
        blocked,    // something else has its name and could not be set aside: `error_` says why
    };
    // Holds the lock file `name` in the data folder, made when missing (the folder too), with the flock `operation`.
    Hold hold(const std::string& name, int operation, int& descriptor);
    // Sets aside what has the name of lock file `path` and is none (`what`, as the user reads it), unless it has
    // changed since `judged`; empty, or why it couldn't be.
    std::string setAside(const std::filesystem::path& path, const struct stat& judged, const std::string& what);
    void release();
    std::string preparePrivateFolder();
    bool listen();
    // Leaves where this program listens in its display's lock in the data folder, for starts that find another
    // private folder.
    void recordSocket();
    // The socket the program holding the display's lock in the data folder recorded there, when it did.
    std::optional<std::filesystem::path> recordedSocket() const;
    // Tries to hand `arguments` to the program listening at the socket `where` gives (none: not yet known) until
    // one takes them or the time is up.
    bool handOver(const std::vector<std::string>& arguments,
                  const std::function<std::optional<std::filesystem::path>()>& where);
    bool handOverOnce(const std::string& message, std::chrono::steady_clock::time_point deadline,
                      const std::filesystem::path& socketPath);
    void accept();
    void read(int descriptor);
    void finish(int descriptor);

    std::vector<std::filesystem::path> folders_;
    std::filesystem::path dataFolder_;
    // The folder of the lock and the socket, once one is taken.
    std::filesystem::path folder_;
    std::string name_;
    std::shared_ptr<Scheduler> scheduler_;
    int lock_ = -1;
    // The data folder, held shared by a program with a private folder and alone by one without.
    int dataLock_ = -1;
    // This display's lock in the data folder, held by a program with a private folder.
    int displayLock_ = -1;
    // A plain Unix socket watched by the event loop; each later start's connection is keyed by its descriptor.
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> listening_;
    // Out of descriptors, a waiting start cannot be taken: listening rests a moment instead of spinning.
    TaskHandle resumeListening_;
    std::map<int, std::unique_ptr<Incoming>> incoming_;
    // Counts connections as they are taken, so the one waiting longest is known.
    std::uint64_t accepted_ = 0;
    std::string error_;
    // The running program a hand-over reached last, named when it does not answer.
    pid_t silentProgram_ = 0;
};

} // namespace orvane
