#include "Base/Support/SerialQueue.hpp"

namespace orvane {

ThreadSerialQueue::ThreadSerialQueue(std::string label) : label_(std::move(label)) {}

ThreadSerialQueue::~ThreadSerialQueue() {
    if (worker_.joinable() && std::this_thread::get_id() == worker_.get_id()) {
        // A block held the last hold on this queue's owner. The worker cannot wait for itself: what is still queued
        // runs here, on the worker as it would have, and the worker leaves run() without coming back to this queue.
        *orphaned_ = true;
        std::unique_lock lock(mutex_);
        while (!blocks_.empty()) {
            auto block = std::move(blocks_.front());
            blocks_.pop_front();
            lock.unlock();
            block();
            block = nullptr;
            lock.lock();
        }
        worker_.detach();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ThreadSerialQueue::async(std::function<void()> block) {
    {
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
        // The worker starts with the first block: a queue never used costs no thread (its stack, its malloc arena).
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void ThreadSerialQueue::drain() {
    std::unique_lock lock(mutex_);
    if (std::this_thread::get_id() == worker_.get_id()) return; // a block draining its own queue would deadlock
    idle_.wait(lock, [this] { return blocks_.empty() && !running_; });
}

void ThreadSerialQueue::run() {
    bool orphaned = false;
    std::unique_lock lock(mutex_);
    orphaned_ = &orphaned;
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !blocks_.empty(); });
        if (blocks_.empty()) return; // stopping with nothing left to do
        auto block = std::move(blocks_.front());
        blocks_.pop_front();
        running_ = true;
        lock.unlock();
        block();
        // Let go before the lock is taken again: what a block holds may be large to free, and async() waits on it.
        block = nullptr;
        if (orphaned) return; // the queue is gone: its destructor ran on this thread, inside the block
        lock.lock();
        running_ = false;
        if (blocks_.empty()) idle_.notify_all();
    }
}

void InlineSerialQueue::async(std::function<void()> block) {
    if (mode_ == Mode::immediate) {
        block();
        return;
    }
    blocks_.push_back(std::move(block));
}

bool InlineSerialQueue::runNext() {
    if (blocks_.empty()) return false;
    auto block = std::move(blocks_.front());
    blocks_.pop_front();
    block();
    return true;
}

void InlineSerialQueue::drain() {
    while (runNext()) {
    }
}

} // namespace orvane
