#pragma once

#include "Platform/Clipboard.hpp"

namespace orvane::sim {

// The simulated clipboard: a test copies content into it as another app would, and reads what the program wrote.
class SimClipboard final : public Clipboard {
public:
    struct Content {
        std::vector<std::string> types;
        std::string source;
        bool secret = false;
        std::optional<std::string> text;
    };

    std::int64_t changeCount() const override { return changeCount_; }
    std::vector<std::string> types() const override { return content_.types; }
    std::string source() const override { return content_.source; }
    bool isMarkedSecret() const override { return content_.secret; }
    std::optional<std::string> plainText() const override { return content_.text; }
    bool writePlainText(const std::string& text) override {
        if (refuseWrites_) return false;
        copy({{"text/plain;charset=utf-8"}, {}, false, text});
        ++writes_;
        return true;
    }

    // Another app copies this content.
    void copy(Content content) {
        content_ = std::move(content);
        ++changeCount_;
    }
    // Plain text from an app that marks nothing.
    void copyText(const std::string& text) { copy({{"text/plain;charset=utf-8"}, {}, false, text}); }
    void refuseWrites(bool refuse = true) { refuseWrites_ = refuse; }
    const Content& content() const { return content_; }
    int writeCount() const { return writes_; }

private:
    Content content_;
    std::int64_t changeCount_ = 0;
    bool refuseWrites_ = false;
    int writes_ = 0;
};

} // namespace orvane::sim
