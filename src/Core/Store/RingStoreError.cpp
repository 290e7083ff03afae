/*
 * Builds the store's errors through three factories that all end in one private constructor. The
 * sentence for what() is composed at construction, and its parts are kept beside it so that errors
 * can be inspected and compared.
 */
#include "Core/Store/RingStoreError.hpp"

namespace orvane {
namespace {

std::string description(RingStoreError::Kind kind, const std::string& text, std::int64_t version) {
    if (kind == RingStoreError::Kind::unsupportedSchema) {
        return "Made by a newer Orvane (schema " + std::to_string(version) + ")";
    }
    return text;
}

} // namespace

// The base class is initialised first, so description reads text before it is moved into text_.
RingStoreError::RingStoreError(Kind kind, std::string text, std::int64_t version)
    : std::runtime_error(description(kind, text, version)), kind_(kind), text_(std::move(text)), version_(version) {}

RingStoreError RingStoreError::invalid(std::string text) {
    return RingStoreError(Kind::invalid, std::move(text), 0);
}

RingStoreError RingStoreError::unsupportedSchema(std::int64_t version) {
    return RingStoreError(Kind::unsupportedSchema, "", version);
}

RingStoreError RingStoreError::unreadable(std::string text) {
    return RingStoreError(Kind::unreadable, std::move(text), 0);
}

} // namespace orvane
