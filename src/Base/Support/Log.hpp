#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Where the program's system-log lines go. The platform installs its sink at start-up; tests capture lines.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(std::string_view line) = 0;
};

// Writes one system-log line such as "Orvane: action failed: …". Safe from any thread.
void logLine(std::string_view line);

// Installs the sink every later line goes to; nullptr restores the default (standard error).
void setLogSink(std::shared_ptr<LogSink> sink);

// Collects log lines while it lives, for tests.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    void clear();

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
    std::shared_ptr<LogSink> previous_;
};

} // namespace orvane
