#pragma once

#include <QLabel>
#include <QString>

#include <string_view>

class QMessageBox;

namespace orvane {

// Text from outside the program (a pack, a backup, a file, another app's menu, what the user typed) is shown as
// written, never read as markup: Qt takes text that looks like HTML for rich text, and rich text loads the
// pictures it names (a pack naming /dev/zero or a FIFO would hang the program). Every label, message box and
// tooltip of the program shows its text through these.

// A label that shows its text as written.
class PlainLabel : public QLabel {
public:
    explicit PlainLabel(QWidget* parent = nullptr);
    explicit PlainLabel(const QString& text, QWidget* parent = nullptr);
};

// `text` in the form a tooltip shows as written. Tooltips have no plain mode: text that Qt would read as markup is
// escaped into a paragraph of its own, any other text stays as it is.
QString plainToolTip(const QString& text);

// `text` for a menu item, an action or a button, shown as written: those read "&" as the mark of a keyboard
// accelerator ("Sound & Power" would show "Sound _Power"), so each is doubled.
QString menuText(const QString& text);
QString menuText(std::string_view text);

// `text` for a window title, shown as written: a window reads "[*]" as the place of its unsaved-changes mark and
// drops it, so each is doubled.
QString windowTitleText(const QString& text);

// Sets a message box's text and its informative text, both shown as written.
void setPlainText(QMessageBox& box, const QString& text, const QString& detail = {});

} // namespace orvane
