#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace orvane {

// A named background queue: blocks run one at a time, in the order they were submitted.
class SerialQueue {
public:
    virtual ~SerialQueue() = default;
    virtual const std::string& label() const = 0;
    virtual void async(std::function<void()> block) = 0;
    // Returns once every block submitted before the call has run.
    virtual void drain() = 0;
};

// The real queue: one worker thread, started by the first block and kept for the queue's lifetime. The destructor
// runs what is queued, then joins; run by a block on the worker itself (the block held the last hold on the queue's
// owner), it runs what is queued there and lets the worker end on its own.
class ThreadSerialQueue final : public SerialQueue {
public:
    explicit ThreadSerialQueue(std::string label);
    ~ThreadSerialQueue() override;
    ThreadSerialQueue(const ThreadSerialQueue&) = delete;
    ThreadSerialQueue& operator=(const ThreadSerialQueue&) = delete;

    const std::string& label() const override { return label_; }
    void async(std::function<void()> block) override;
    void drain() override;

private:
    void run();

    std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> blocks_;
    bool running_ = false;
    bool stopping_ = false;
    bool* orphaned_ = nullptr; // the worker's own flag, set when the queue goes on the worker
    std::thread worker_;
};

// A queue for tests. Immediate: every block runs inside async(). Deferred: blocks wait until drain() or runNext().
class InlineSerialQueue final : public SerialQueue {
public:
    enum class Mode { immediate, deferred };
    explicit InlineSerialQueue(std::string label, Mode mode = Mode::immediate)
        : label_(std::move(label)), mode_(mode) {}

    const std::string& label() const override { return label_; }
    void async(std::function<void()> block) override;
    void drain() override;
    // Runs the oldest waiting block; false when none waits.
    bool runNext();
    std::size_t pendingCount() const { return blocks_.size(); }

private:
    std::string label_;
    Mode mode_;
    std::deque<std::function<void()>> blocks_;
};

} // namespace orvane
