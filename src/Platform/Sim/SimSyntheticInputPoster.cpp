#include "Platform/Sim/SimSyntheticInputPoster.hpp"

namespace orvane::sim {

bool SimSyntheticInputPoster::postKeyChord(std::uint16_t keyCode, std::uint64_t flags) {
    return record({Posted::Kind::keyChord, keyCode, flags, true});
}

bool SimSyntheticInputPoster::postMediaKey(MediaKey key) {
    return record({Posted::Kind::mediaKey, static_cast<int>(key), 0, true});
}

bool SimSyntheticInputPoster::postKey(std::uint16_t keyCode, bool isDown) {
    return record({Posted::Kind::key, keyCode, 0, isDown});
}

bool SimSyntheticInputPoster::postMouseButton(int button, bool isDown) {
    return record({Posted::Kind::mouseButton, button, 0, isDown});
}

bool SimSyntheticInputPoster::record(Posted posted) {
    if (failing_) return false;
    posted_.push_back(posted);
    return true;
}

bool SimSyntheticInputPoster::postDrag(Point from, Point to) {
    if (failing_) return false;
    drags_.emplace_back(from, to);
    return true;
}

} // namespace orvane::sim
