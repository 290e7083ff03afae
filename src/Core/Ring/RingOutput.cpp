/*
 * Reads the shared generation field, which each alternative must keep for the visit to compile.
 */
#include "Core/Ring/RingOutput.hpp"

namespace orvane {

std::uint64_t RingOutput::generation() const {
    return std::visit([](const auto& output) { return output.generation; }, value_);
}

} // namespace orvane
