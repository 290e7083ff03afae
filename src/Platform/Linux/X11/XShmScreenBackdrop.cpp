#include "Platform/Linux/X11/XShmScreenBackdrop.hpp"

#include "Base/Support/Log.hpp"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

namespace orvane::linux_platform {

namespace {

// Catches the X errors of the calls made while it lives, instead of the default handler ending the program (a server
// that refuses shared memory to a remote client, a screen that changed size meanwhile).
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display) {
        code_ = 0;
        previous_ = XSetErrorHandler([](Display*, XErrorEvent* event) {
            code_ = event->error_code;
            return 0;
        });
    }
    ~ErrorTrap() { XSetErrorHandler(previous_); }
    // Waits for the server to have answered every request made so far.
    bool failed() {
        XSync(display_, False);
        return caught();
    }
    // Whether an error has come in: enough after a request with a reply, as its error comes in place of the reply.
    bool caught() const { return code_ != 0; }

private:
    static inline int code_ = 0;
    Display* display_;
    XErrorHandler previous_;
};

// A 24- or 32-bit true-colour pixel as an opaque 0xAARRGGBB word.
bool isPlainTrueColor(const XImage* image) {
    return image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
           image->blue_mask == 0xFF;
}

void copyInto(PixelImage& out, const XImage* image, int atX, int atY) {
    const bool plain = isPlainTrueColor(image);
    for (int y = 0; y < image->height; ++y) {
        std::uint32_t* row = out.pixels.data() + static_cast<std::size_t>(atY + y) * out.width + atX;
        if (plain) {
            const auto* source = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < image->width; ++x) row[x] = source[x] | 0xFF000000u;
            continue;
        }
        // Unusual visuals: the slow, general way.
        for (int x = 0; x < image->width; ++x) {
            const unsigned long p = XGetPixel(const_cast<XImage*>(image), x, y);
            const auto channel = [p](unsigned long mask) {
                if (!mask) return 0u;
                const int shift = __builtin_ctzl(mask);
                const unsigned long max = mask >> shift;
                return static_cast<unsigned>(((p & mask) >> shift) * 255 / max);
            };
            row[x] = 0xFF000000u | channel(image->red_mask) << 16 | channel(image->green_mask) << 8 |
                     channel(image->blue_mask);
        }
    }
}

// Gives back a shared-memory image: the server lets go of the segment first, then we do.
void releaseShared(Display* display, XShmSegmentInfo& info, XImage* image) {
    XShmDetach(display, &info);
    XSync(display, False);
    shmdt(info.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
}

// A shared-memory image of `width` × `height` the server can write into; null when the server refuses one.
XImage* attachShared(Display* display, int width, int height, XShmSegmentInfo& info) {
    const int screen = DefaultScreen(display);
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                    nullptr, &info, width, height);
    if (!image) return nullptr;
    info.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (info.shmid < 0) {
        XDestroyImage(image);
        return nullptr;
    }
    info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    info.readOnly = False;
    // Marked for removal at once: the segment goes away with the last detach, even if we crash.
    shmctl(info.shmid, IPC_RMID, nullptr);
    ErrorTrap trap(display);
    if (info.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &info) || trap.failed()) {
        if (info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(info.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

// The part of `area` on the screen of `display`: what a capture can read.
struct OnScreen {
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

OnScreen onScreen(Display* display, const DesktopArea& area) {
    const int screen = DefaultScreen(display);
    return {std::max(area.x, 0), std::max(area.y, 0), std::min(area.x + area.width, DisplayWidth(display, screen)),
            std::min(area.y + area.height, DisplayHeight(display, screen))};
}

// Makes `into` the size of `area`, clear where `part` (what is read of it) leaves it uncovered.
void prepareFor(PixelImage& into, const DesktopArea& area, const OnScreen& part) {
    if (into.width != area.width || into.height != area.height) {
        into = PixelImage(area.width, area.height);
    } else if (part.x0 != area.x || part.y0 != area.y || part.x1 != area.x + area.width ||
               part.y1 != area.y + area.height) {
        std::fill(into.pixels.begin(), into.pixels.end(), 0u);
    }
}

// Sends MIT-SHM's GetImage of `part` of the root window into the segment of `info` without waiting for the answer;
// the request's sequence number, whose reply (or error) xcb keeps for xcb_wait_for_reply.
unsigned sendSharedGetImage(Display* display, int shmOpcode, const XShmSegmentInfo& info, const OnScreen& part) {
    struct Request {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint32_t drawable;
        std::int16_t x, y;
        std::uint16_t width, height;
        std::uint32_t planeMask;
        std::uint8_t format, pad[3];
        std::uint32_t segment, offset;
    } request{};
    static_assert(sizeof(Request) == 32);
    request.minor = 4; // X_ShmGetImage
    request.drawable = static_cast<std::uint32_t>(DefaultRootWindow(display));
    request.x = static_cast<std::int16_t>(part.x0);
    request.y = static_cast<std::int16_t>(part.y0);
    request.width = static_cast<std::uint16_t>(part.x1 - part.x0);
    request.height = static_cast<std::uint16_t>(part.y1 - part.y0);
    request.planeMask = 0xFFFFFFFFu;
    request.format = ZPixmap;
    request.segment = static_cast<std::uint32_t>(info.shmseg);
    // xcb fills in the major opcode (given here, as no xcb extension is named) and the length.
    xcb_protocol_request_t kind{1, nullptr, static_cast<std::uint8_t>(shmOpcode), 0};
    iovec parts[3] = {{}, {}, {&request, sizeof request}};
    xcb_connection_t* connection = XGetXCBConnection(display);
    const unsigned sequence = xcb_send_request(connection, 0, parts + 2, &kind);
    xcb_flush(connection);
    return sequence;
}

} // namespace

// The shared memory of a capture being copied out on another thread: the server must not write into it, nor may it
// go, before the copy is over.
class SharedReading {
public:
    void finish() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        over_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        over_.wait(lock, [this] { return done_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable over_;
    bool done_ = false;
};

// The copy's hold on the shared memory: let go once the copy is made, or when the copy is dropped unmade.
struct SharedReadingHold {
    std::shared_ptr<SharedReading> reading;
    ~SharedReadingHold() {
        if (reading) reading->finish();
    }
};

// The connection, and the shared image of the last capture's size: a Ring opens at one size, so each opening's
// capture is a single request the server answers by copying into memory both sides already have.
struct XShmScreenBackdrop::Connection {
    Display* display = nullptr;
    bool sharedMemory = false;
    int shmOpcode = 0;
    XImage* shared = nullptr;
    XShmSegmentInfo info{};
    // A capture asked for and not read yet: its area and its request.
    std::optional<std::pair<DesktopArea, unsigned>> asked;
    // The shared image's copy on another thread, while it may still be under way.
    std::shared_ptr<SharedReading> reading;

    ~Connection() {
        awaitReading();
        forgetAsked();
        dropShared();
        if (display) XCloseDisplay(display);
    }
    // Waits for the shared image's copy: done long before the next capture, unless Rings open in quick succession.
    void awaitReading() {
        if (reading) std::exchange(reading, nullptr)->wait();
    }
    void forgetAsked() {
        if (asked) xcb_discard_reply(XGetXCBConnection(display), std::exchange(asked, std::nullopt)->second);
    }
    // Whether the shared image holds `area` as asked for ahead, once the answer has come; any other answer is
    // thrown away.
    bool readAsked(const DesktopArea& area) {
        if (!asked || asked->first != area || !shared) {
            forgetAsked();
            return false;
        }
        xcb_generic_error_t* error = nullptr;
        void* reply = xcb_wait_for_reply(XGetXCBConnection(display), std::exchange(asked, {})->second, &error);
        std::free(reply);
        if (reply) return true;
        // Refused (the segment is no longer taken): made anew at the next capture.
        std::free(error);
        dropShared();
        return false;
    }
    void dropShared() {
        if (shared) releaseShared(display, info, shared);
        shared = nullptr;
    }
    // The segment's pages go back to the system, on both sides, while it stays attached: the next capture needs no
    // new segment (and no round trip for one), only fresh pages, which the server fills as it copies.
    void releasePages() {
        if (!shared) return;
        const std::size_t size = static_cast<std::size_t>(shared->bytes_per_line) * shared->height;
        if (madvise(info.shmaddr, size, MADV_REMOVE) != 0) dropShared();
    }
    XImage* sharedImage(int width, int height) {
        if (shared && (shared->width != width || shared->height != height)) dropShared();
        if (!shared) {
            info = {};
            shared = attachShared(display, width, height, info);
        }
        return shared;
    }
};

XShmScreenBackdrop::XShmScreenBackdrop(std::string displayName) : displayName_(std::move(displayName)) {}

XShmScreenBackdrop::~XShmScreenBackdrop() = default;

std::string XShmScreenBackdrop::unavailableReason() const { return problem_; }

bool XShmScreenBackdrop::connect() {
    if (connection_) return true;
    Display* display = XOpenDisplay(displayName_.empty() ? nullptr : displayName_.c_str());
    if (!display) {
        problem_ = "No X display to capture";
        return false;
    }
    connection_ = std::make_unique<Connection>();
    connection_->display = display;
    int event = 0, error = 0;
    connection_->sharedMemory = XShmQueryExtension(display) &&
                                XQueryExtension(display, "MIT-SHM", &connection_->shmOpcode, &event, &error);
    problem_.clear();
    return true;
}

void XShmScreenBackdrop::releaseKeptMemory() {
    if (!connection_) return;
    connection_->awaitReading();
    connection_->forgetAsked();
    connection_->releasePages();
}

void XShmScreenBackdrop::ask(const DesktopArea& area) {
    if (area.width <= 0 || area.height <= 0 || !connect()) return;
    connection_->awaitReading();
    connection_->forgetAsked();
    const OnScreen part = onScreen(connection_->display, area);
    if (!connection_->sharedMemory || part.empty()) return;
    if (!connection_->sharedImage(part.x1 - part.x0, part.y1 - part.y0)) return;
    connection_->asked = {area, sendSharedGetImage(connection_->display, connection_->shmOpcode, connection_->info,
                                                   part)};
}

bool XShmScreenBackdrop::captureInto(const DesktopArea& area, PixelImage& into) {
    if (area.width <= 0 || area.height <= 0 || !connect()) return false;
    connection_->awaitReading();
    Display* display = connection_->display;
    const Window root = DefaultRootWindow(display);
    // Only the part of the area on the screen can be read; the rest stays transparent.
    const OnScreen part = onScreen(display, area);
    const auto [x0, y0, x1, y1] = part;
    prepareFor(into, area, part);
    // A capture of this area asked for ahead: only its answer is read.
    if (connection_->readAsked(area)) {
        copyInto(into, connection_->shared, x0 - area.x, y0 - area.y);
        return true;
    }
    if (part.empty()) return true;
    if (connection_->sharedMemory) {
        if (XImage* image = connection_->sharedImage(x1 - x0, y1 - y0)) {
            // The request has a reply, so its error (a segment the server no longer takes) has come by the time it
            // returns: the opening waits for no second round trip.
            ErrorTrap trap(display);
            if (XShmGetImage(display, root, image, x0, y0, AllPlanes) && !trap.caught()) {
                copyInto(into, image, x0 - area.x, y0 - area.y);
                return true;
            }
            // A segment the server no longer takes is made anew next time; this capture is read the plain way.
            connection_->dropShared();
        }
    }
    ErrorTrap trap(display);
    XImage* image = XGetImage(display, root, x0, y0, x1 - x0, y1 - y0, AllPlanes, ZPixmap);
    if (trap.failed() && image) {
        XDestroyImage(image);
        image = nullptr;
    }
    if (!image) {
        logLine("Orvane: the screen could not be captured for the Ring's frost");
        return false;
    }
    copyInto(into, image, x0 - area.x, y0 - area.y);
    XDestroyImage(image);
    return true;
}

std::function<void(PixelImage&)> XShmScreenBackdrop::captureLater(const DesktopArea& area) {
    // Only a capture asked for ahead is copied later: its answer is in the shared memory once the reply has come.
    if (area.width <= 0 || area.height <= 0 || !connect() || !connection_->asked)
        return ScreenBackdrop::captureLater(area);
    connection_->awaitReading();
    if (!connection_->readAsked(area)) return ScreenBackdrop::captureLater(area);
    const OnScreen part = onScreen(connection_->display, area);
    connection_->reading = std::make_shared<SharedReading>();
    auto hold = std::make_shared<SharedReadingHold>();
    hold->reading = connection_->reading;
    return [hold, image = connection_->shared, area, part](PixelImage& into) {
        prepareFor(into, area, part);
        copyInto(into, image, part.x0 - area.x, part.y0 - area.y);
        hold->reading->finish();
    };
}

} // namespace orvane::linux_platform
