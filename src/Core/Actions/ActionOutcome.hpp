#pragma once

#include <ostream>
#include <string>

namespace orvane {

// What running one Action gave.
class ActionOutcome {
public:
    enum class Kind {
        failed, // did not run; `message` says why (a sentence without a final full stop)
        done,   // ran to the end and, where it can be read back, took effect
        sent    // handed on (keys posted, a launch started); later failures report themselves
    };

    static ActionOutcome failed(std::string message) { return ActionOutcome(Kind::failed, std::move(message)); }
    static ActionOutcome done() { return ActionOutcome(Kind::done, {}); }
    static ActionOutcome sent() { return ActionOutcome(Kind::sent, {}); }

    Kind kind() const { return kind_; }
    bool isFailed() const { return kind_ == Kind::failed; }
    // The reason of a failure; empty otherwise.
    const std::string& message() const { return message_; }

    bool operator==(const ActionOutcome&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const ActionOutcome& outcome) {
        switch (outcome.kind_) {
        case Kind::failed:
            return out << "failed(\"" << outcome.message_ << "\")";
        case Kind::done:
            return out << "done";
        case Kind::sent:
            return out << "sent";
        }
        return out;
    }

private:
    ActionOutcome(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

    Kind kind_;
    std::string message_;
};

} // namespace orvane
