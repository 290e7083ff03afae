/*
 * Reads and writes the clipboard through the application's one QClipboard, and counts its change
 * signals so that a caller can compare counts instead of contents. The readers fetch the data anew
 * on each call and keep no pointer to it, since a clipboard change can replace the object.
 */
#include "Platform/Linux/Qt/QtClipboard.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace orvane::linux_platform {
namespace {

const QMimeData* content() { return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard); }

} // namespace

QtClipboard::QtClipboard() {
    changed_ = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [this] { ++changes_; });
}

// The lambda holds `this` and the connection names no receiver that would end it, so it must be
// cut here.
QtClipboard::~QtClipboard() { QObject::disconnect(changed_); }

std::vector<std::string> QtClipboard::types() const {
    std::vector<std::string> names;
    if (const QMimeData* data = content()) {
        for (const QString& format : data->formats()) names.push_back(format.toStdString());
    }
    return names;
}

bool QtClipboard::isMarkedSecret() const {
    const QMimeData* data = content();
    // Whitespace around the value is ignored: "secret\n" counts too.
    return data && data->data(QStringLiteral("x-kde-passwordManagerHint")).trimmed() == "secret";
}

std::optional<std::string> QtClipboard::plainText() const {
    const QMimeData* data = content();
    if (!data || !data->hasText()) return std::nullopt;
    return data->text().toStdString();
}

bool QtClipboard::writePlainText(const std::string& text) {
    const QString value = QString::fromStdString(text);
    QGuiApplication::clipboard()->setText(value, QClipboard::Clipboard);
    // Taking the clipboard can fail (no display, another client racing us); the content read back tells.
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard) == value;
}

} // namespace orvane::linux_platform
