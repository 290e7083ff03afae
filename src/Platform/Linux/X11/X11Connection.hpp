#pragma once

#include "Base/Support/Clock.hpp"
#include "Platform/Linux/X11/X11GrabBoard.hpp"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::linux_platform {

// One connection to an X server with a reader thread of its own. Every X11 back-end takes one: it makes its
// requests on it from any thread (Xlib is thread-safe here) and receives every event through a handler.
class X11Connection {
public:
    // Opens `name` (null: $DISPLAY). Null when no server answers there. The times of its events are read on
    // `clock`, the program's (a steady clock when none is given).
    static std::shared_ptr<X11Connection> open(const char* name = nullptr,
                                               std::shared_ptr<const Clock> clock = nullptr);

    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    Display* display() const { return display_; }
    ::Window root() const { return DefaultRootWindow(display_); }

    // Handlers run on the reader thread for every event (generic events with their data fetched). They must be
    // quick: real work is posted to the main thread. Safe to add or remove from any thread, a handler included.
    // Outside the reader, removeHandler returns once the reader no longer runs or holds the handler, so the last
    // hold on what a handler keeps (this connection included) is never the reader's.
    using Handler = std::function<void(const XEvent&)>;
    int addHandler(Handler handler);
    void removeHandler(int id);

    // Runs `request` and waits until the server has handled it (one round trip). The errors it causes are expected
    // (a window that vanished meanwhile) and kept out of the log; an error of an earlier request is told apart by its
    // serial number and logged. Errors outside such a call are logged, never fatal: Xlib hands every error to the
    // process's one error handler, which the toolkit replaces with its own once it starts, and open() puts the
    // program's back. Still nothing here tells whether a request failed: a request whose error decides an outcome
    // goes through checkedOnXcb().
    void checked(const std::function<void()>& request);

    // Makes requests on the connection's xcb side as checked requests, all sent before any answer is waited for (one
    // round trip for the lot), and returns the first X error code among them (Success when none). Their errors come
    // back with the requests themselves, whoever handles Xlib's errors in this process.
    int checkedOnXcb(const std::function<std::vector<xcb_void_cookie_t>(xcb_connection_t*)>& requests);

    // Runs requests made on the connection's xcb side, which can all be sent before any reply is waited for: one
    // round trip for the lot. Their errors come with their replies. The display stays locked throughout, so X's
    // thread reads no event meanwhile; it looks at what came with the replies afterwards.
    void together(const std::function<void(xcb_connection_t*)>& requests);

    // Runs requests that wait for their replies (property and geometry reads) with their X errors kept quiet: a
    // window that vanished meanwhile is an ordinary answer there, told by each request's own result. Unlike
    // checked() it adds no round trip.
    void quietly(const std::function<void()>& requests);

    // A grab this connection is about to take, shown on the installed grab board until the hold ends, so a guard
    // can end the connection when the program is stopped with it. Take it before the grab, end it after the ungrab.
    X11GrabBoard::Hold holdGrab(X11GrabBoard::Kind kind = X11GrabBoard::Kind::holding);

    // Ends the program, after a line in the log, once its link to the X server is lost (ended by the server, or by
    // the guard while the program was stopped): it can no longer follow the user's input, and would only hang on.
    static void endProgramWhenLost();
    // Ends the program at once as a lost link does, for a link the program does not own (the toolkit's).
    [[noreturn]] static void endProgramAsLost();

    // Runs `handle` on this thread knowing where on the root window the pointer was at the input event that started
    // it (a key press carries it): meanwhile pointerOfInput() tells it, and nothing need ask the server.
    void whilePointerAt(int rootX, int rootY, const std::function<void()>& handle) const;
    // That position, inside whilePointerAt() on this connection and thread; nothing elsewhere.
    std::optional<std::pair<int, int>> pointerOfInput() const;

    // The reader thread, inside a handler: the time an event stamped `time` was made, in seconds of the program's
    // clock. The server's stamps are set against the clock by the least lag seen between the newest stamp of a batch
    // of events and the batch's reading here, which comes closest to when the server made it: an event read late
    // keeps the time it was made.
    double eventTime(Time time) const;
    // The reader thread, inside a handler: when the event being handled was read, for one that carries no time.
    double readTime() const { return readAt_; }

    // Whether the server sent events this connection has not handed to its handlers yet: events read but not
    // dispatched, or waiting on the socket. Any thread; it never waits on the server (one read that does not block).
    bool behind();

    // Sends what is buffered without waiting. Call it after requests made outside checked(): a request that waits
    // for a reply may queue events, and this makes the reader look at them.
    void flush();

private:
    X11Connection(Display* display, std::shared_ptr<const Clock> clock);
    void readEvents();
    // The reader thread, as it has read `events` (each with whether its data was fetched): sets the lag by them.
    void timeBatch(const std::vector<std::pair<XEvent, bool>>& events);
    std::optional<Time> timeOf(const XEvent& event, bool hasData) const;
    void wakeReader();

    Display* display_;
    int wakeFd_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> dispatching_{false}; // the reader holds events its handlers have not all seen
    std::mutex handlersMutex_;
    std::mutex dispatchMutex_; // held by the reader while it runs handlers
    std::map<int, std::shared_ptr<Handler>> handlers_;
    int nextHandler_ = 1;
    std::thread reader_;
    std::once_flag boardSlotClaimed_;
    int boardSlot_ = -1;
    Pixmap boardResource_ = 0;

    // The reader thread's.
    std::shared_ptr<const Clock> clock_;
    int xiOpcode_ = -1;
    double readAt_ = 0;             // when the batch being handled was read
    std::uint64_t newestStamp_ = 0; // the newest event time read, counted on across the wraps
    std::optional<double> lag_;     // the least lag of a reading behind the newest stamp, and when it was set
    double lagSetAt_ = 0;
};

} // namespace orvane::linux_platform
