#pragma once

#include "Base/Support/Json.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// The envelope every data file is written in: {"content": …, "schemaVersion": 1}.
struct StoredEnvelope {
    static constexpr std::int64_t schemaVersion = 1;

    // The file's bytes: pretty-printed with sorted keys. Throws json::EncodeError for a number JSON cannot hold.
    static std::string encode(const json::Json& content);

    // The content of a file's bytes. The version is probed first: a newer one throws
    // RingStoreError(unsupportedSchema) whatever else the file holds; 1 and below (0 and negatives too) are read.
    // Well-formed JSON without the envelope throws RingStoreError(invalid) saying what is missing; malformed JSON
    // throws json::DecodeError.
    static json::Json content(std::string_view bytes);
};

} // namespace orvane
