#include "Platform/Linux/X11/X11GrabBoard.hpp"

#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#include <new>

namespace orvane::linux_platform {
namespace {

// Never destroyed: a hold may still end while the process exits.
std::shared_ptr<X11GrabBoard>& installedBoard() {
    static auto* board = new std::shared_ptr<X11GrabBoard>;
    return *board;
}

// The futex calls name the word's address; the page is shared between processes, so they are not private ones.
long futex(const std::atomic<std::uint32_t>& word, int operation, std::uint32_t value, const timespec* timeout) {
    return ::syscall(SYS_futex, reinterpret_cast<const std::uint32_t*>(&word), operation, value, timeout, nullptr, 0);
}

} // namespace

std::shared_ptr<X11GrabBoard> X11GrabBoard::map() {
    void* memory = ::mmap(nullptr, sizeof(Page), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    return std::shared_ptr<X11GrabBoard>(new X11GrabBoard(new (memory) Page));
}

X11GrabBoard::~X11GrabBoard() { ::munmap(page_, sizeof(Page)); }

void X11GrabBoard::install(std::shared_ptr<X11GrabBoard> board) { installedBoard() = std::move(board); }

X11GrabBoard* X11GrabBoard::installed() { return installedBoard().get(); }

int X11GrabBoard::claim(std::uint32_t resource) {
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        std::uint32_t unused = 0;
        if (page_->slots[slot].resource.compare_exchange_strong(unused, resource)) return static_cast<int>(slot);
    }
    return -1;
}

void X11GrabBoard::free(int slot) { page_->slots[slot].resource = 0; }

void X11GrabBoard::add(int slot, Kind kind, int change) {
    // The connection's count first: a guard that sees the total sees the slot that makes it up.
    page_->slots[slot].counts.of(kind).fetch_add(static_cast<std::uint32_t>(change));
    auto& total = page_->total.of(kind);
    if (total.fetch_add(static_cast<std::uint32_t>(change)) == 0 && kind == Kind::holding) {
        futex(total, FUTEX_WAKE, 1, nullptr);
    }
}

bool X11GrabBoard::anyHeld() const { return page_->total.holds != 0; }

bool X11GrabBoard::anyArmed() const { return page_->total.armed != 0; }

std::vector<std::uint32_t> X11GrabBoard::holdingResources() const {
    std::vector<std::uint32_t> resources;
    for (const Slot& slot : page_->slots) {
        const std::uint32_t resource = slot.resource;
        if (resource != 0 && (slot.counts.holds != 0 || slot.counts.armed != 0)) resources.push_back(resource);
    }
    return resources;
}

void X11GrabBoard::waitForHold(std::chrono::milliseconds timeout) const {
    const timespec wait{static_cast<std::time_t>(timeout.count() / 1000), static_cast<long>(timeout.count() % 1000) * 1000000};
    // Returns at once when the count is no longer zero by the time the kernel looks.
    futex(page_->total.holds, FUTEX_WAIT, 0, &wait);
}

X11GrabBoard::Hold::Hold(X11GrabBoard* board, int slot, Kind kind)
    : board_(slot >= 0 ? board : nullptr), slot_(slot), kind_(kind) {
    if (board_) board_->add(slot_, kind_, 1);
}

X11GrabBoard::Hold::Hold(Hold&& other) noexcept : board_(other.board_), slot_(other.slot_), kind_(other.kind_) {
    other.board_ = nullptr;
}

X11GrabBoard::Hold& X11GrabBoard::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        if (board_) board_->add(slot_, kind_, -1);
        board_ = other.board_;
        slot_ = other.slot_;
        kind_ = other.kind_;
        other.board_ = nullptr;
    }
    return *this;
}

X11GrabBoard::Hold::~Hold() {
    if (board_) board_->add(slot_, kind_, -1);
}

} // namespace orvane::linux_platform
