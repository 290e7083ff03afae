#include "Core/Store/StoredEnvelope.hpp"

#include "Core/Store/RingStoreError.hpp"

namespace orvane {

std::string StoredEnvelope::encode(const json::Json& content) {
    return json::pretty({{"schemaVersion", schemaVersion}, {"content", content}});
}

json::Json StoredEnvelope::content(std::string_view bytes) {
    const auto root = json::parse(bytes);
    const auto version = json::requiredInt(root, "schemaVersion");
    if (version > schemaVersion) throw RingStoreError::unsupportedSchema(version);
    return json::required(root, "content");
}

} // namespace orvane
