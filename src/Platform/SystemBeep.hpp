#pragma once

namespace orvane {

// The desktop's alert sound, for failures that have no other place to show. Main thread only.
class SystemBeep {
public:
    virtual ~SystemBeep() = default;
    virtual void beep() = 0;
};

} // namespace orvane
