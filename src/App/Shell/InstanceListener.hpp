#pragma once

#include "App/Shell/InstanceSocket.hpp"
#include "Base/Support/Scheduler.hpp"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace orvane {

// The running program's end of the conversation with later starts (`InstanceSocket`): it listens at one or more
// addresses, greets each start of the user's, and passes on the arguments of each that sends them all. A few starts
// may be heard at once, each for a few seconds (timed by the scheduler); when more arrive, the one waiting longest
// is dropped and its start tries again, so a stuck or hostile peer holds neither memory nor the socket. Main thread
// only.
class InstanceListener final : public QObject {
public:
    explicit InstanceListener(std::shared_ptr<Scheduler> scheduler);
    ~InstanceListener() override;

    // Listens at `address`: 0, or the error of making, binding or listening on the socket (EADDRINUSE: another
    // socket has the address). The socket file is made private to the user.
    int listenAt(const SocketAddress& address);
    // Stops hearing later starts and drops those being heard. The addresses stay taken until `close`: a start that
    // reaches one meanwhile finds a program that is not answering, never a free place to run in.
    void stop();
    // Stops and gives the addresses up.
    void close();

    // The arguments of each later start.
    std::function<void(const std::vector<std::string>&)> onArguments;

    // Later starts heard at once; one more drops the one that has waited longest.
    static constexpr int kMaxWaitingStarts = 8;
    // A later start that has not sent all its arguments by then is dropped.
    static constexpr double kMessageTimeoutSeconds = 5.0;

private:
    struct Listener;
    struct Incoming;

    void accept(int listener);
    void read(int descriptor);
    void finish(int descriptor);

    std::shared_ptr<Scheduler> scheduler_;
    std::vector<std::unique_ptr<Listener>> listeners_;
    // Out of descriptors, a waiting start cannot be taken: listening rests a moment instead of spinning.
    TaskHandle resumeListening_;
    // Each later start's connection, keyed by its descriptor.
    std::map<int, std::unique_ptr<Incoming>> incoming_;
    // Counts connections as they are taken, so the one waiting longest is known.
    std::uint64_t accepted_ = 0;
};

} // namespace orvane
