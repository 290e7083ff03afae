#include "Core/Store/StoredEnvelope.hpp"

#include "Core/Store/RingStoreError.hpp"

namespace orvane {

namespace {

// Why well-formed JSON is not a stored file (hand-written data without the envelope, say), told so the user can
// mend it.
RingStoreError notEnveloped(const std::string& what) {
    return RingStoreError::invalid(std::string(json::kNotInSavedForm) + ": " + what);
}

} // namespace

std::string StoredEnvelope::encode(const json::Json& content) {
    return json::pretty({{"schemaVersion", schemaVersion}, {"content", content}});
}

json::Json StoredEnvelope::content(std::string_view bytes) {
    const auto root = json::parse(bytes);
    const bool hasVersion = root.is_object() && root.contains("schemaVersion");
    const bool hasContent = root.is_object() && root.contains("content") && !root.at("content").is_null();
    if (!hasVersion && !hasContent) {
        throw notEnveloped("its top level needs a “schemaVersion” of 1 and the data under “content”");
    }
    if (!hasVersion) throw notEnveloped("“schemaVersion” is missing beside “content”");
    std::int64_t version = 0;
    try {
        version = json::asInt(root.at("schemaVersion"), "schemaVersion");
    } catch (const json::DecodeError&) {
        throw notEnveloped("its “schemaVersion” isn't a whole number");
    }
    if (version > schemaVersion) throw RingStoreError::unsupportedSchema(version);
    if (!hasContent) throw notEnveloped("“content” is missing beside “schemaVersion”");
    return json::required(root, "content");
}

} // namespace orvane
