/*
 * Sends log lines to one process-wide sink, which starts as standard error and can be swapped.
 * Swapping and fetching the sink share one mutex, while a capture's sink guards its lines with its
 * own. A capture installs its sink when built and puts the earlier one back when destroyed.
 */
#include "Base/Support/Log.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace orvane {
namespace {

class StandardErrorSink final : public LogSink {
public:
    void write(std::string_view line) override {
        // A string_view need not end in a zero byte, so its length goes in as the precision.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
};

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<LogSink>& currentSink() {
    static std::shared_ptr<LogSink> sink = std::make_shared<StandardErrorSink>();
    return sink;
}

std::shared_ptr<LogSink> exchangeSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(sinkMutex());
    if (!sink) sink = std::make_shared<StandardErrorSink>();
    return std::exchange(currentSink(), std::move(sink));
}

} // namespace

void logLine(std::string_view line) {
    std::shared_ptr<LogSink> sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    // Written outside the lock: the copied pointer keeps the sink alive if another thread swaps
    // it, and a sink that itself logs doesn't deadlock on the mutex.
    sink->write(line);
}

void setLogSink(std::shared_ptr<LogSink> sink) {
    exchangeSink(std::move(sink));
}

class ScopedLogCapture::Sink final : public LogSink {
public:
    void write(std::string_view line) override {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    }
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<Sink>()), previous_(exchangeSink(sink_)) {}

ScopedLogCapture::~ScopedLogCapture() {
    // Nested captures must end in reverse order of creation, or an ended capture's sink is put
    // back.
    exchangeSink(previous_);
}

std::vector<std::string> ScopedLogCapture::lines() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->lines;
}

bool ScopedLogCapture::contains(std::string_view fragment) const {
    std::lock_guard lock(sink_->mutex);
    return std::any_of(sink_->lines.begin(), sink_->lines.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

void ScopedLogCapture::clear() {
    std::lock_guard lock(sink_->mutex);
    sink_->lines.clear();
}

} // namespace orvane
