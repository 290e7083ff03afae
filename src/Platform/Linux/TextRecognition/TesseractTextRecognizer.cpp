#include "Platform/Linux/TextRecognition/TesseractTextRecognizer.hpp"

#include "Core/Support/Log.hpp"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <dlfcn.h>

#include <algorithm>
#include <memory>

namespace orvane::linux_platform {
namespace {

// The recognizer may come with an OpenMP runtime, whose threads spin while they wait: on a busy desktop that makes a
// recognition many times slower than one thread alone. No parallel level may become active, so each recognition
// runs on the thread that asked for it (the recognizer is the program's only user of the runtime). Found at run
// time, as the program itself does not link the runtime.
void keepToOneThread() {
    using SetLevels = void (*)(int);
    if (const auto set = reinterpret_cast<SetLevels>(::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) set(0);
}

struct PixRelease {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPointer = std::unique_ptr<Pix, PixRelease>;

PixPointer enlarged(PixPointer pix) {
    const int side = std::max(pixGetWidth(pix.get()), pixGetHeight(pix.get()));
    const double factor = std::min(TesseractTextRecognizer::enlargement, double(TesseractTextRecognizer::largestSide) / side);
    if (factor <= 1) return pix;
    PixPointer scaled(pixScale(pix.get(), float(factor), float(factor)));
    return scaled ? std::move(scaled) : std::move(pix);
}

// A line as the recognizer gives it ends in a line break and may carry spaces around it.
std::string trimmed(const char* text) {
    std::string line(text ? text : "");
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    while (!line.empty() && isSpace(line.back())) line.pop_back();
    const auto first = std::find_if_not(line.begin(), line.end(), isSpace);
    line.erase(line.begin(), first);
    return line;
}

} // namespace

std::optional<std::string> TesseractTextRecognizer::recognize(const std::filesystem::path& image) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(image, error)) return std::nullopt;
    PixPointer pix(pixRead(image.c_str()));
    if (!pix) return std::nullopt;
    pix = enlarged(std::move(pix));

    keepToOneThread();
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        logLine("Orvane: text recognition could not start (is tesseract-ocr-eng installed?)");
        return std::string();
    }
    // The recognizer's own chatter goes nowhere; a screen picture has no resolution of its own (an enlarged one
    // is close to print's).
    api.SetVariable("debug_file", "/dev/null");
    api.SetImage(pix.get());
    api.SetSourceResolution(300);
    if (api.Recognize(nullptr) != 0) return std::string();

    std::string text;
    std::unique_ptr<tesseract::ResultIterator> lines(api.GetIterator());
    if (!lines) return text;
    do {
        const std::unique_ptr<char[]> raw(lines->GetUTF8Text(tesseract::RIL_TEXTLINE));
        const std::string line = trimmed(raw.get());
        if (line.empty()) continue;
        if (!text.empty()) text += '\n';
        text += line;
    } while (lines->Next(tesseract::RIL_TEXTLINE));
    return text;
}

} // namespace orvane::linux_platform
