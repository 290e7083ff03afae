#include "Platform/Linux/TextRecognition/TesseractTextRecognizer.hpp"

#include "Base/Support/Log.hpp"
#include "Platform/Linux/LoadedLibrary.hpp"

#include <leptonica/allheaders.h>
#include <tesseract/capi.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace orvane::linux_platform {
namespace {

// The recognizer with the picture library and everything they bring in (network, archive and picture-format
// libraries: several megabytes once loaded), found when the first picture is read rather than at start, as most
// runs never read one. Loaded once and kept; through the recognizer's C interface, so nothing has to be resolved
// by name mangling.
struct Recognizer {
    decltype(&::pixRead) read;
    decltype(&::pixScale) scale;
    decltype(&::pixGetWidth) width;
    decltype(&::pixGetHeight) height;
    decltype(&::pixDestroy) destroy;
    decltype(&::TessBaseAPICreate) create;
    decltype(&::TessBaseAPIDelete) remove;
    decltype(&::TessBaseAPIInit2) init;
    decltype(&::TessBaseAPISetVariable) setVariable;
    decltype(&::TessBaseAPISetImage2) setImage;
    decltype(&::TessBaseAPISetSourceResolution) setResolution;
    decltype(&::TessBaseAPIRecognize) recognize;
    decltype(&::TessBaseAPIGetIterator) lines;
    decltype(&::TessResultIteratorGetUTF8Text) lineText;
    decltype(&::TessResultIteratorNext) next;
    decltype(&::TessResultIteratorDelete) removeLines;
    decltype(&::TessDeleteText) removeText;
    // The OpenMP runtime the recognizer may come with; absent when it has none.
    void (*setMaxActiveLevels)(int);
};

std::optional<Recognizer> loadRecognizer() {
    // The picture library and the OpenMP runtime are the recognizer's own dependencies: found through its handle.
    LoadedLibrary library(ORVANE_TESSERACT_LIBRARY, "libtesseract", "text recognition could not start");
    Recognizer recognizer{};
    library.find(recognizer.read, "pixRead");
    library.find(recognizer.scale, "pixScale");
    library.find(recognizer.width, "pixGetWidth");
    library.find(recognizer.height, "pixGetHeight");
    library.find(recognizer.destroy, "pixDestroy");
    library.find(recognizer.create, "TessBaseAPICreate");
    library.find(recognizer.remove, "TessBaseAPIDelete");
    library.find(recognizer.init, "TessBaseAPIInit2");
    library.find(recognizer.setVariable, "TessBaseAPISetVariable");
    library.find(recognizer.setImage, "TessBaseAPISetImage2");
    library.find(recognizer.setResolution, "TessBaseAPISetSourceResolution");
    library.find(recognizer.recognize, "TessBaseAPIRecognize");
    library.find(recognizer.lines, "TessBaseAPIGetIterator");
    library.find(recognizer.lineText, "TessResultIteratorGetUTF8Text");
    library.find(recognizer.next, "TessResultIteratorNext");
    library.find(recognizer.removeLines, "TessResultIteratorDelete");
    library.find(recognizer.removeText, "TessDeleteText");
    recognizer.setMaxActiveLevels = reinterpret_cast<void (*)(int)>(library.symbol("omp_set_max_active_levels"));
    if (!library.complete()) return std::nullopt;
    return recognizer;
}

// The recognizer, loaded by the first call from any thread; nothing when it cannot be loaded (logged once).
const Recognizer* recognizer() {
    static const std::optional<Recognizer> loaded = loadRecognizer();
    return loaded ? &*loaded : nullptr;
}

// The recognizer's OpenMP runtime, if it comes with one, has threads that spin while they wait: on a busy desktop
// that makes a recognition many times slower than one thread alone. No parallel level may become active, so each
// recognition runs on the thread that asked for it (the recognizer is the program's only user of the runtime).
void keepToOneThread(const Recognizer& recognizer) {
    if (recognizer.setMaxActiveLevels) recognizer.setMaxActiveLevels(0);
}

struct PixRelease {
    const Recognizer* recognizer;
    void operator()(Pix* pix) const { recognizer->destroy(&pix); }
};
using PixPointer = std::unique_ptr<Pix, PixRelease>;

PixPointer enlarged(const Recognizer& recognizer, PixPointer pix) {
    const int side = std::max(recognizer.width(pix.get()), recognizer.height(pix.get()));
    const double factor = std::min(TesseractTextRecognizer::enlargement, double(TesseractTextRecognizer::largestSide) / side);
    if (factor <= 1) return pix;
    PixPointer scaled(recognizer.scale(pix.get(), float(factor), float(factor)), PixRelease{&recognizer});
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
    const Recognizer* library = recognizer();
    if (!library) return std::string();
    PixPointer pix(library->read(image.c_str()), PixRelease{library});
    if (!pix) return std::nullopt;
    pix = enlarged(*library, std::move(pix));

    keepToOneThread(*library);
    const auto release = [library](TessBaseAPI* api) { library->remove(api); };
    const std::unique_ptr<TessBaseAPI, decltype(release)> api(library->create(), release);
    if (!api || library->init(api.get(), nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
        logLine("Orvane: text recognition could not start (is tesseract-ocr-eng installed?)");
        return std::string();
    }
    // The recognizer's own chatter goes nowhere; a screen picture has no resolution of its own (an enlarged one
    // is close to print's).
    library->setVariable(api.get(), "debug_file", "/dev/null");
    library->setImage(api.get(), pix.get());
    library->setResolution(api.get(), 300);
    if (library->recognize(api.get(), nullptr) != 0) return std::string();

    std::string text;
    const auto releaseLines = [library](TessResultIterator* lines) { library->removeLines(lines); };
    const std::unique_ptr<TessResultIterator, decltype(releaseLines)> lines(library->lines(api.get()), releaseLines);
    if (!lines) return text;
    do {
        const auto releaseText = [library](char* raw) { library->removeText(raw); };
        const std::unique_ptr<char, decltype(releaseText)> raw(library->lineText(lines.get(), tesseract::RIL_TEXTLINE),
                                                               releaseText);
        const std::string line = trimmed(raw.get());
        if (line.empty()) continue;
        if (!text.empty()) text += '\n';
        text += line;
    } while (library->next(lines.get(), tesseract::RIL_TEXTLINE));
    return text;
}

} // namespace orvane::linux_platform
