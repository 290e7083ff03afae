#include "UI/Text/PlainText.hpp"

#include <QMessageBox>
#include <QTextDocument>

namespace orvane {

// The format is set before the text, so no text is ever taken for markup, not even for a moment.
PlainLabel::PlainLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

PlainLabel::PlainLabel(const QString& text, QWidget* parent) : PlainLabel(parent) { setText(text); }

QString plainToolTip(const QString& text) {
    // A tooltip reads its text as markup exactly when this says it might be markup.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}

QString menuText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString menuText(std::string_view text) {
    return menuText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QString windowTitleText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

void setPlainText(QMessageBox& box, const QString& text, const QString& detail) {
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(detail);
    // The box makes its informative label on demand, without the box's format.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
}

} // namespace orvane
