#pragma once

#include "Platform/Clipboard.hpp"

#include <QMetaObject>

namespace orvane::linux_platform {

// The desktop clipboard through Qt. Needs a running QGuiApplication; main thread only. Linux clipboards carry no
// mark of the app that filled them, so `source()` is always empty; password managers mark their copies with
// "x-kde-passwordManagerHint" = "secret" instead.
class QtClipboard final : public Clipboard {
public:
    QtClipboard();
    ~QtClipboard() override;
    QtClipboard(const QtClipboard&) = delete;
    QtClipboard& operator=(const QtClipboard&) = delete;

    std::int64_t changeCount() const override { return changes_; }
    std::vector<std::string> types() const override;
    std::string source() const override { return {}; }
    bool isMarkedSecret() const override;
    std::optional<std::string> plainText() const override;
    bool writePlainText(const std::string& text) override;

private:
    std::int64_t changes_ = 0;
    QMetaObject::Connection changed_;
};

} // namespace orvane::linux_platform
