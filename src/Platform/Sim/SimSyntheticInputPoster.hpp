#pragma once

#include "Platform/SyntheticInputPoster.hpp"

#include <utility>
#include <vector>

namespace orvane::sim {

// Records what the program posts. A test reads the record and makes posting fail.
class SimSyntheticInputPoster final : public SyntheticInputPoster {
public:
    struct Posted {
        enum class Kind { keyChord, mediaKey, key, mouseButton };
        Kind kind = Kind::keyChord;
        // The key code, the MediaKey or the button number.
        int code = 0;
        std::uint64_t flags = 0;
        bool isDown = true;
        bool operator==(const Posted&) const = default;
    };

    bool postKeyChord(std::uint16_t keyCode, std::uint64_t flags) override;
    bool postMediaKey(MediaKey key) override;
    bool postKey(std::uint16_t keyCode, bool isDown) override;
    bool postMouseButton(int button, bool isDown) override;
    bool postDrag(Point from, Point to) override;

    void failPosting(bool fail = true) { failing_ = fail; }
    const std::vector<Posted>& posted() const { return posted_; }
    // The drags posted, each as its start and end.
    const std::vector<std::pair<Point, Point>>& drags() const { return drags_; }
    void clear() {
        posted_.clear();
        drags_.clear();
    }

private:
    bool record(Posted posted);

    bool failing_ = false;
    std::vector<Posted> posted_;
    std::vector<std::pair<Point, Point>> drags_;
};

} // namespace orvane::sim
