#include "UI/Settings/Kit/KeyChordRecorder.hpp"

#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitSymbol.hpp"
#include "UI/Brand/OrvaneAccent.hpp"
#include "Platform/Linux/X11/X11KeyTranslation.hpp"
#include "Platform/ModifierKeyCodes.hpp"
#include "UI/Text/PlainText.hpp"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace orvane {

namespace {

// Ctrl is Control, Alt is Option, Super is Command: the same table the hot key and posted keys use.
KeyChord::Modifiers modifiersOf(Qt::KeyboardModifiers held) {
    std::int64_t bits = 0;
    if (held & Qt::MetaModifier) bits |= KeyChord::Modifiers::command.rawValue;
    if (held & Qt::ShiftModifier) bits |= KeyChord::Modifiers::shift.rawValue;
    if (held & Qt::AltModifier) bits |= KeyChord::Modifiers::option.rawValue;
    if (held & Qt::ControlModifier) bits |= KeyChord::Modifiers::control.rawValue;
    return KeyChord::Modifiers{bits};
}

} // namespace

KeyChordRecorder::KeyChordRecorder(KeyChordRecorderModel::Host host, QWidget* parent)
    : QWidget(parent), model_(std::move(host)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    record_ = new QPushButton;
    record_->setMinimumWidth(110);
    record_->setAccessibleName(QStringLiteral("Shortcut"));
    record_->setToolTip(plainToolTip(QStringLiteral("Activate, then press the keys")));
    record_->installEventFilter(this);
    QObject::connect(record_, &QPushButton::clicked, this, [this] {
        model_.click();
        refresh();
    });
    row->addWidget(record_);

    clear_ = new QPushButton(KitSymbol::text("xmark.circle.fill"));
    clear_->setFont(KitSymbol::font(14));
    clear_->setFlat(true);
    clear_->setAccessibleName(QStringLiteral("Clear shortcut"));
    QObject::connect(clear_, &QPushButton::clicked, this, [this] {
        model_.clear();
        refresh();
    });
    row->addWidget(clear_);

    rejected_ = new PlainLabel;
    QFont caption = rejected_->font();
    caption.setPixelSize(11);
    rejected_->setFont(caption);
    QPalette palette = rejected_->palette();
    palette.setColor(QPalette::WindowText, KitColors::orange(OrvaneAccent::isDark(palette)));
    rejected_->setPalette(palette);
    row->addWidget(rejected_);
    row->addStretch(1);
    refresh();
}

void KeyChordRecorder::setChord(const std::optional<KeyChord>& chord) {
    model_.setChord(chord);
    refresh();
}

bool KeyChordRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (watched != record_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // While recording, the window's own shortcuts never see the keys.
        if (model_.recording()) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        if (!model_.recording()) break;
        auto* key = static_cast<QKeyEvent*>(event);
        const auto code = linux_platform::X11KeyTranslation::keyCodeFromX(key->nativeScanCode());
        // X reports a modifier going down as a key press of its own: it starts the chord being typed, and the key
        // that follows it is the candidate. Only that key is judged.
        if (code && *code >= modifier_key_codes::rightCommand && *code <= modifier_key_codes::fn) return true;
        // A key the table lacks cannot be stored: it is refused like any key past the table.
        model_.keyDown(code.value_or(0xFFFF), modifiersOf(key->modifiers()));
        refresh();
        return true;
    }
    case QEvent::FocusOut:
        if (model_.recording()) {
            model_.focusLost();
            refresh();
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void KeyChordRecorder::refresh() {
    record_->setText(QString::fromStdString(model_.label()));
    QFont font = model_.showsChord() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    record_->setFont(font);
    record_->setAccessibleDescription(QString::fromStdString(model_.accessibilityValue()));
    clear_->setVisible(model_.showsClear());
    rejected_->setVisible(model_.rejected().has_value());
    rejected_->setText(QString::fromStdString(model_.rejected().value_or("")));
    // While recording, the keyboard is the recorder's alone: a chord some program grabs (the program's own toggle
    // hot key among them) is recorded rather than acted on. The grab is taken once: taken again it would be let go
    // and taken anew with every key typed.
    const bool grabbed = QWidget::keyboardGrabber() == record_;
    if (model_.recording()) {
        record_->setFocus(Qt::OtherFocusReason);
        if (!grabbed) record_->grabKeyboard();
    } else if (grabbed) {
        record_->releaseKeyboard();
    }
}

} // namespace orvane
