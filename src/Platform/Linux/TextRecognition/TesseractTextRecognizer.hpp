#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvane::linux_platform {

// Reads the text in a picture with Tesseract's English model. Blocking and self-contained: meant for a worker
// thread, any number of recognitions may run at once.
class TesseractTextRecognizer {
public:
    // Screen text is small; pictures are enlarged up to this factor first, so letters reach the size the model reads
    // best, as long as the enlarged picture stays within `largestSide` pixels.
    static constexpr double enlargement = 3;
    static constexpr int largestSide = 6000;

    // The recognized lines, in reading order, joined with line breaks; lines without text are left out, so a
    // picture without text gives an empty string, as does a recognizer that cannot start (logged). Nothing when the
    // file is missing or is no picture.
    static std::optional<std::string> recognize(const std::filesystem::path& image);
};

} // namespace orvane::linux_platform
