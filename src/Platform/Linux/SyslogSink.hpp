#pragma once

#include "Base/Support/Log.hpp"

namespace orvane::linux_platform {

// Sends each log line to standard error and to the system log.
class SyslogSink final : public LogSink {
public:
    SyslogSink();
    ~SyslogSink() override;
    void write(std::string_view line) override;
};

} // namespace orvane::linux_platform
