#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvane {

// An error of the data layer that reaches the user: what() is the sentence shown.
class RingStoreError : public std::runtime_error {
public:
    enum class Kind { invalid, unsupportedSchema, unreadable };

    static RingStoreError invalid(std::string text);
    // "Made by a newer Orvane (schema N)".
    static RingStoreError unsupportedSchema(std::int64_t version);
    static RingStoreError unreadable(std::string text);

    Kind kind() const { return kind_; }
    // The text of invalid and unreadable; empty for unsupportedSchema.
    const std::string& text() const { return text_; }
    // The version of unsupportedSchema; 0 otherwise.
    std::int64_t version() const { return version_; }

    bool operator==(const RingStoreError& other) const {
        return kind_ == other.kind_ && text_ == other.text_ && version_ == other.version_;
    }

private:
    RingStoreError(Kind kind, std::string text, std::int64_t version);

    Kind kind_;
    std::string text_;
    std::int64_t version_;
};

} // namespace orvane
