#pragma once

#include "Base/Support/Scheduler.hpp"
#include "Base/Support/SerialQueue.hpp"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace orvane::linux_platform {

// Calls to one bus service, run one at a time on a queue of their own with the connection state they share, each
// answer handed back on the main thread, so the main thread never waits on the service (the Ring may hold the
// user's input meanwhile). An answer that comes after its owner is gone is dropped. The queue finishes what was
// asked before the owner goes.
template <class Connection>
class BusCallQueue {
public:
    BusCallQueue(std::shared_ptr<Scheduler> main, std::string label, Connection connection)
        : main_(std::move(main)), link_(std::make_shared<Link>(std::move(connection), std::move(label))) {}

    // Runs `call(connection)` on the queue and hands its result to `answered` on the main thread.
    template <class Call, class Answer>
    void ask(Call call, Answer answered) {
        using Result = std::invoke_result_t<Call&, Connection&>;
        // Tasks use the link plainly: its queue finishes them before the link goes. The main thread holds it
        // weakly, as the owner may be gone by the time the answer comes.
        link_->queue.async([link = link_.get(), alive = std::weak_ptr<Link>(link_), main = main_,
                            call = std::move(call), answered = std::move(answered)]() mutable {
            Result result = call(link->connection);
            main->post([alive, answered = std::move(answered), result = std::move(result)]() mutable {
                if (alive.lock()) answered(std::move(result));
            });
        });
    }

    // Returns once every call asked so far has run; its answer waits on the main thread.
    void drain() { link_->queue.drain(); }

private:
    // The queue is the last member, so it stops (finishing what was asked) before the connection goes.
    struct Link {
        Link(Connection c, std::string label) : connection(std::move(c)), queue(std::move(label)) {}
        Connection connection;
        ThreadSerialQueue queue;
    };

    std::shared_ptr<Scheduler> main_;
    std::shared_ptr<Link> link_;
};

} // namespace orvane::linux_platform
