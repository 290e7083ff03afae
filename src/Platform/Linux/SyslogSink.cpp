/*
 * Passes each line to stderr first, then to syslog.
 */
#include "Platform/Linux/SyslogSink.hpp"

#include <syslog.h>

#include <cstdio>
#include <string>

namespace orvane::linux_platform {

SyslogSink::SyslogSink() {
    ::openlog("orvane", LOG_PID, LOG_USER);
}

SyslogSink::~SyslogSink() {
    ::closelog();
}

void SyslogSink::write(std::string_view line) {
    // The copy adds the ending NUL that "%s" needs and a string_view may lack.
    const std::string text(line);
    std::fprintf(stderr, "%s\n", text.c_str());
    ::syslog(LOG_NOTICE, "%s", text.c_str());
}

} // namespace orvane::linux_platform
