#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace orvane {

// A fixed-size, lock-free queue between exactly one producer thread and one consumer thread. Neither side blocks
// or allocates: a push onto a full queue fails and the item is dropped by the caller.
template <class T, std::size_t Capacity>
class SingleProducerQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "Capacity must be a power of two");

public:
    bool push(const T& item) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) == Capacity) return false;
        items_[head % Capacity] = item;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    std::optional<T> pop() {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return std::nullopt;
        T item = items_[tail % Capacity];
        tail_.store(tail + 1, std::memory_order_release);
        return item;
    }

    // Empties the queue. Only while neither side is pushing or popping.
    void clear() { tail_.store(head_.load(std::memory_order_acquire), std::memory_order_release); }

private:
    std::array<T, Capacity> items_{};
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
};

} // namespace orvane
