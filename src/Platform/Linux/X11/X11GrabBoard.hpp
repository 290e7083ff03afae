#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvane::linux_platform {

// A page the program shares with its StoppedProgramGuard, a process of its own: which of the program's X
// connections hold a grab right now. Each such connection is named by a resource of its own, since the X server
// ends a client only through a resource that client owns. Lock-free: the guard reads the page while the program
// may be stopped anywhere, in the middle of an update included.
class X11GrabBoard {
public:
    static constexpr std::size_t slotCount = 8;

    // Maps a page that processes forked from now on share. Null when it cannot be mapped.
    static std::shared_ptr<X11GrabBoard> map();
    ~X11GrabBoard();
    X11GrabBoard(const X11GrabBoard&) = delete;
    X11GrabBoard& operator=(const X11GrabBoard&) = delete;

    // The board the program's connections post to. None is installed where no guard watches (tests).
    static void install(std::shared_ptr<X11GrabBoard> board);
    static X11GrabBoard* installed();

    // An active grab holds the user's input from the moment it is taken. A passive grab is only armed: it holds the
    // input once something it grabs comes (a wheel turn, a press of the Ring's button), frozen until the program
    // answers.
    enum class Kind { holding, armed };

    // A grab shown on the board while the object lives. Empty: shows nothing.
    class Hold {
    public:
        Hold() = default;
        Hold(X11GrabBoard* board, int slot, Kind kind);
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        ~Hold();

    private:
        X11GrabBoard* board_ = nullptr;
        int slot_ = -1;
        Kind kind_ = Kind::holding;
    };

    // The program's side. A connection takes a slot for its resource the first time it grabs, and frees it when it
    // closes. -1 when every slot is taken.
    int claim(std::uint32_t resource);
    void free(int slot);

    // The guard's side.
    bool anyHeld() const;
    bool anyArmed() const;
    // The resources of the connections that hold or arm a grab now.
    std::vector<std::uint32_t> holdingResources() const;
    // Returns once a grab may be held, or after `timeout`.
    void waitForHold(std::chrono::milliseconds timeout) const;

private:
    struct Counts {
        std::atomic<std::uint32_t> holds{0};
        std::atomic<std::uint32_t> armed{0};
        std::atomic<std::uint32_t>& of(Kind kind) { return kind == Kind::holding ? holds : armed; }
    };
    struct Slot {
        std::atomic<std::uint32_t> resource{0};
        Counts counts;
    };
    // `total` counts every slot's holds; the guard sleeps on its `holds` while nothing is held.
    struct Page {
        Counts total;
        Slot slots[slotCount];
    };
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

    explicit X11GrabBoard(Page* page) : page_(page) {}
    void add(int slot, Kind kind, int change);

    Page* page_;
};

} // namespace orvane::linux_platform
