#include "Platform/Linux/X11/X11Connection.hpp"

#include "Base/Support/Log.hpp"

#include <X11/Xlib-xcb.h>
#include <X11/extensions/XInput2.h>

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace orvane::linux_platform {
namespace {

// The requests a thread is making with their errors kept quiet, when it is making some: those from `firstSerial` on.
// An error of an earlier request that comes in meanwhile is none of theirs.
struct Trap {
    unsigned long firstSerial;
};
thread_local Trap* trapped = nullptr;

// The pointer's position carried by the input whose handling runs on this thread, and the connection it came on.
struct InputPointer {
    const X11Connection* connection;
    int x;
    int y;
};
thread_local const InputPointer* inputPointer = nullptr;

// How fast the least lag of an event's reading behind its stamp may grow, in seconds a second.
constexpr double kLagDrift = 1e-4;

// X stamps its events with the server's milliseconds, which wrap around every 49 days: a stamp counted on from
// `count` (a count of stamps so far), to the count nearest it.
std::uint64_t countOnFrom(std::uint64_t count, Time time) {
    constexpr std::uint64_t wrap = std::uint64_t{1} << 32;
    const std::uint64_t stamped = (count & ~(wrap - 1)) | static_cast<std::uint32_t>(time);
    if (stamped > count + wrap / 2 && stamped >= wrap) return stamped - wrap;
    if (stamped + wrap / 2 < count) return stamped + wrap;
    return stamped;
}

int onXError(Display* display, XErrorEvent* error) {
    if (trapped && error->serial >= trapped->firstSerial) return 0;
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    logLine(std::string("Orvane: X error: ") + text + " (request " + std::to_string(int(error->request_code)) +
            "." + std::to_string(int(error->minor_code)) + ")");
    return 0;
}

std::once_flag setup;
std::atomic<bool> endsWhenLost{false};

[[noreturn]] void endAsLost() {
    logLine("Orvane: the connection to the X server was lost; the program ends");
    ::_exit(1);
}

int onXIOError(Display*) { endAsLost(); }

// Before any other Xlib call: the program's threads share connections. Xlib has one error handler for the whole
// process, and the toolkit's platform plugin puts its own in place when it starts, one that drops every error; each
// connection opened puts the program's back, so the errors of its requests are trapped or logged as they should be.
void setUpXlib() {
    std::call_once(setup, [] { XInitThreads(); });
    XSetErrorHandler(onXError);
}

} // namespace

std::shared_ptr<X11Connection> X11Connection::open(const char* name, std::shared_ptr<const Clock> clock) {
    setUpXlib();
    Display* display = XOpenDisplay(name);
    if (!display) return nullptr;
    if (!clock) clock = std::make_shared<SteadyClock>();
    return std::shared_ptr<X11Connection>(new X11Connection(display, std::move(clock)));
}

X11Connection::X11Connection(Display* display, std::shared_ptr<const Clock> clock)
    : display_(display), clock_(std::move(clock)) {
    int event = 0, error = 0;
    if (!XQueryExtension(display_, "XInputExtension", &xiOpcode_, &event, &error)) xiOpcode_ = -1;
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    reader_ = std::thread([this] { readEvents(); });
}

X11Connection::~X11Connection() {
    stopping_ = true;
    wakeReader();
    if (reader_.joinable()) reader_.join();
    if (X11GrabBoard* board = X11GrabBoard::installed(); board && boardSlot_ >= 0) board->free(boardSlot_);
    if (boardResource_) XFreePixmap(display_, boardResource_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
    XCloseDisplay(display_);
}

int X11Connection::addHandler(Handler handler) {
    std::lock_guard lock(handlersMutex_);
    const int id = nextHandler_++;
    handlers_[id] = std::make_shared<Handler>(std::move(handler));
    return id;
}

void X11Connection::removeHandler(int id) {
    {
        std::lock_guard lock(handlersMutex_);
        handlers_.erase(id);
    }
    if (std::this_thread::get_id() == reader_.get_id()) return;
    std::lock_guard waitForDispatch(dispatchMutex_);
}

void X11Connection::checked(const std::function<void()>& request) {
    quietly([&] {
        request();
        XSync(display_, False);
    });
}

int X11Connection::checkedOnXcb(const std::function<std::vector<xcb_void_cookie_t>(xcb_connection_t*)>& requests) {
    int first = Success;
    together([&](xcb_connection_t* xcb) {
        for (const xcb_void_cookie_t cookie : requests(xcb)) {
            if (xcb_generic_error_t* error = xcb_request_check(xcb, cookie)) {
                if (first == Success) first = error->error_code;
                std::free(error);
            }
        }
    });
    return first;
}

void X11Connection::together(const std::function<void(xcb_connection_t*)>& requests) {
    XLockDisplay(display_);
    requests(XGetXCBConnection(display_));
    XUnlockDisplay(display_);
    wakeReader();
}

void X11Connection::quietly(const std::function<void()>& requests) {
    XLockDisplay(display_);
    Trap trap{NextRequest(display_)};
    Trap* outer = std::exchange(trapped, &trap);
    requests();
    trapped = outer;
    XUnlockDisplay(display_);
    wakeReader();
}

X11GrabBoard::Hold X11Connection::holdGrab(X11GrabBoard::Kind kind) {
    X11GrabBoard* board = X11GrabBoard::installed();
    if (!board) return {};
    std::call_once(boardSlotClaimed_, [&] {
        // The smallest resource there is names the connection; it is on the server before the board shows it.
        XLockDisplay(display_);
        boardResource_ = XCreatePixmap(display_, root(), 1, 1, 1);
        XSync(display_, False);
        XUnlockDisplay(display_);
        boardSlot_ = board->claim(static_cast<std::uint32_t>(boardResource_));
        if (boardSlot_ < 0) logLine("Orvane: too many connections hold grabs for the guard to watch them all");
    });
    return {board, boardSlot_, kind};
}

void X11Connection::endProgramAsLost() { endAsLost(); }

void X11Connection::endProgramWhenLost() {
    setUpXlib();
    endsWhenLost = true;
    XSetIOErrorHandler(onXIOError);
}

void X11Connection::whilePointerAt(int rootX, int rootY, const std::function<void()>& handle) const {
    const InputPointer here{this, rootX, rootY};
    const InputPointer* outer = std::exchange(inputPointer, &here);
    handle();
    inputPointer = outer;
}

std::optional<std::pair<int, int>> X11Connection::pointerOfInput() const {
    if (!inputPointer || inputPointer->connection != this) return std::nullopt;
    return std::pair{inputPointer->x, inputPointer->y};
}

void X11Connection::flush() {
    XFlush(display_);
    wakeReader();
}

double X11Connection::eventTime(Time time) const {
    // Read before any stamp (an event a handler makes up): made as it is read.
    if (!lag_) return readAt_;
    return static_cast<double>(countOnFrom(newestStamp_, time)) / 1000 + *lag_;
}

void X11Connection::timeBatch(const std::vector<std::pair<XEvent, bool>>& events) {
    readAt_ = clock_->now();
    for (const auto& [event, hasData] : events) {
        if (const auto time = timeOf(event, hasData)) {
            newestStamp_ = std::max(newestStamp_, countOnFrom(newestStamp_, *time));
        }
    }
    if (newestStamp_ == 0) return;
    // The newest stamp read was made the least time before its reading. The least lag may grow by a ten-thousandth
    // of the time passed, more than two clocks drift apart: it follows a server whose clock runs slow, while a batch
    // read late moves it by no more than that.
    const double lag = readAt_ - static_cast<double>(newestStamp_) / 1000;
    lag_ = lag_ ? std::min(lag, *lag_ + kLagDrift * (readAt_ - lagSetAt_)) : lag;
    lagSetAt_ = readAt_;
}

std::optional<Time> X11Connection::timeOf(const XEvent& event, bool hasData) const {
    switch (event.type) {
    case KeyPress:
    case KeyRelease: return event.xkey.time;
    case ButtonPress:
    case ButtonRelease: return event.xbutton.time;
    case MotionNotify: return event.xmotion.time;
    case EnterNotify:
    case LeaveNotify: return event.xcrossing.time;
    case PropertyNotify: return event.xproperty.time;
    case GenericEvent:
        if (!hasData || event.xcookie.extension != xiOpcode_) return std::nullopt;
        return static_cast<const XIEvent*>(event.xcookie.data)->time;
    default: return std::nullopt;
    }
}

bool X11Connection::behind() {
    XLockDisplay(display_);
    // The reader marks a batch under the lock before letting go of it, so an event is always either queued here or
    // in a batch marked as not yet handled.
    const bool queued = XEventsQueued(display_, QueuedAfterReading) > 0;
    const bool behind = queued || dispatching_;
    XUnlockDisplay(display_);
    if (queued) wakeReader(); // what was read here is no longer on the socket the reader watches
    return behind;
}

void X11Connection::wakeReader() {
    const std::uint64_t one = 1;
    if (wakeFd_ >= 0) (void)!::write(wakeFd_, &one, sizeof one);
}

void X11Connection::readEvents() {
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    while (!stopping_) {
        XLockDisplay(display_);
        // A generic event's data is fetched before the next XNextEvent, which frees whatever is still unclaimed.
        std::vector<std::pair<XEvent, bool>> events;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            const bool hasData = event.type == GenericEvent && XGetEventData(display_, &event.xcookie);
            events.emplace_back(event, hasData);
        }
        if (!events.empty()) dispatching_ = true;
        XUnlockDisplay(display_);
        if (!events.empty()) {
            timeBatch(events);
            std::lock_guard dispatching(dispatchMutex_);
            std::vector<std::shared_ptr<Handler>> handlers;
            {
                std::lock_guard lock(handlersMutex_);
                for (auto& [id, handler] : handlers_) handlers.push_back(handler);
            }
            for (auto& [event, hasData] : events) {
                for (auto& handler : handlers) (*handler)(event);
                if (hasData) {
                    XLockDisplay(display_);
                    XFreeEventData(display_, &event.xcookie);
                    XUnlockDisplay(display_);
                }
            }
            dispatching_ = false;
            continue;
        }
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
        if (fds[0].revents & (POLLHUP | POLLERR)) {
            if (endsWhenLost && !stopping_) endAsLost();
            break;
        }
        if (fds[1].revents & POLLIN) {
            std::uint64_t count;
            (void)!::read(wakeFd_, &count, sizeof count);
        }
    }
}

} // namespace orvane::linux_platform
