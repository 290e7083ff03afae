#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <string>

namespace orvane {

// Source of new identifiers in the upper-case 36-character form ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
class UuidSource {
public:
    virtual ~UuidSource() = default;
    virtual std::string make() = 0;

    // True for a string in that form (either case).
    static bool isWellFormed(const std::string& text);
};

// Random version-4 identifiers.
class RandomUuidSource final : public UuidSource {
public:
    RandomUuidSource();
    std::string make() override;

private:
    std::mutex mutex_;
    std::mt19937_64 engine_;
};

// Predictable identifiers for tests: 00000000-0000-4000-8000-000000000001, …0002, …
class SequentialUuidSource final : public UuidSource {
public:
    std::string make() override;

private:
    std::uint64_t next_ = 1;
};

} // namespace orvane
