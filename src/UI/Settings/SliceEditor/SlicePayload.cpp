/*
 * Shows the settings that belong to the slice's kind and swaps them when the kind changes. refresh
 * is the entry: a new kind goes to build, which makes the widget and, where needed, sets follow_,
 * the function that later brings the widget up to the stored slice; the same kind just runs
 * follow_. Simple parts are updated in place, while the Action, Knob, scene and menu parts go
 * through host, which makes them anew. Edits leave through SliceEditorRules and send. The follow_
 * functions may hold bare widget pointers, so follow_ and shown_ must change together.
 */
#include "UI/Settings/SliceEditor/SlicePayload.hpp"

#include "Core/Actions/AppName.hpp"
#include "Core/Actions/SystemActionTexts.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/AppIconLabel.hpp"
#include "UI/Settings/Kit/DraftField.hpp"
#include "UI/Settings/Kit/KeyChordRecorder.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/QtAppChooser.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/SliceEditor/Model/SliceEditorRules.hpp"
#include "UI/Settings/SliceEditor/SliceEditorParts.hpp"
#include "UI/Text/PlainText.hpp"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace orvane {

namespace {

constexpr TextStyle kPayloadNote{10.5, QFont::Normal, true};

// Hands back two things: the widget as the result and its layout through the reference, so a
// caller can pass a null pointer in and add rows right after. The widget has no parent until build
// puts it into column_.
QWidget* payloadColumn(int spacing, QVBoxLayout*& layout) {
    auto* column = new QWidget;
    layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return column;
}

const RingAction* payloadAction(const SliceDefinition& slice) { return slice.content.asAction(); }

template <class Case>
const Case* payloadCase(const SliceDefinition& slice) {
    // Null covers two cases, a slice that holds no action and one that holds an action of another
    // type, so callers need a single check.
    const RingAction* action = payloadAction(slice);
    return action ? action->as<Case>() : nullptr;
}

// A path in at most two lines of `width`, cut in the middle when it is longer: paths have no spaces to wrap at,
// so the break falls where the first line is full.
QString twoLinePath(const QFontMetrics& metrics, const QString& full, int width) {
    if (metrics.horizontalAdvance(full) <= width) return full;
    // A line can end up to one character short of the width, so one widest character is held back
    // per line. With a width of 250 and a maxWidth of 20 the cut text is at most 460 wide; the
    // first line takes more than 230 of it, which leaves less than 230 for the second.
    const QString cut = metrics.elidedText(full, Qt::ElideMiddle, 2 * width - 2 * metrics.maxWidth());
    // Starts at 1, so the first line gets a character even when the width is too small for one.
    qsizetype split = 1;
    while (split < cut.size() && metrics.horizontalAdvance(cut.left(split + 1)) <= width) ++split;
    return cut.left(split) + QLatin1Char('\n') + cut.mid(split);
}

// Scrolls `bar` to `value`, now or, for a list not laid out yet, once its range first reaches it.
void keepScrolledTo(QScrollBar& bar, int value) {
    // A scroll bar clamps to its range: 120 on a new list whose maximum is still 0 gives 0, and
    // the check below then sees that the value did not take.
    bar.setValue(value);
    if (bar.value() == value) return;
    // Shared with the lambda because the connection is known only after connect returns, yet the
    // lambda needs it to disconnect itself.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&bar, &QScrollBar::rangeChanged, &bar, [&bar, value, once](int, int maximum) {
        // The range can grow in several steps while the list is laid out; a maximum that is still
        // too small keeps the connection waiting.
        if (maximum < value) return;
        // Ends the wait before scrolling, so a later change of range does not pull the list back
        // after the user has moved it.
        QObject::disconnect(*once);
        bar.setValue(value);
    });
}

} // namespace

SlicePayload::SlicePayload(const SliceEditorContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    refresh();
}

// Safe to call with an unchanged kind: it then runs follow_, or does nothing for an empty slice,
// which sets none.
void SlicePayload::refresh() {
    const SliceKind kind = kindOf(context_.slice);
    if (kind_ != kind) {
        build(kind);
    } else if (follow_) {
        follow_();
    }
}

void SlicePayload::build(SliceKind kind) {
    kind_ = kind;
    // Cleared first, because the old function points at widgets that are about to go.
    follow_ = nullptr;
    // The observer set by app() runs whatever follow_ holds. Left connected, it would refresh the
    // next kind's part each time the installed apps change.
    installedApps_.disconnect();
    QWidget* made = nullptr;
    switch (kind) {
    case SliceKind::action:
        // The hosted kinds return right after host, which replaces shown_ itself; falling through
        // to the code below would hide the new part and add a null widget.
        host([this] {
            const auto* system = payloadCase<RingAction::System>(context_.slice);
            return makeActionPicker(context_, system ? system->id : std::string());
        });
        return;
    case SliceKind::knob:
        host([this] {
            const std::string* knob = context_.slice.content.asKnob();
            return makeKnobSection(context_, knob ? *knob : std::string());
        });
        return;
    case SliceKind::scene: host([this] { return makeSceneEditor(context_); }); return;
    case SliceKind::menu: host([this] { return makeMenuCommandEditor(context_); }); return;
    case SliceKind::keystroke: made = keystroke(); break;
    case SliceKind::app: made = app(); break;
    case SliceKind::shortcut: made = shortcut(); break;
    case SliceKind::folder: made = folder(); break;
    case SliceKind::link: made = link(); break;
    case SliceKind::group: made = group(); break;
    case SliceKind::smart: made = smart(); break;
    case SliceKind::empty: made = empty(); break;
    }
    if (shown_) {
        // Hidden at once, because deleteLater leaves the old widget in the column until control
        // returns to the event loop, and both would show until then.
        shown_->hide();
        shown_->deleteLater();
    }
    shown_ = made;
    column_->addWidget(shown_);
}

void SlicePayload::host(const std::function<QWidget*()>& make) {
    // Captures make by value, since this function is kept in follow_ and runs long after host has
    // returned.
    const auto replace = [this, make] {
        // The part's control that holds the keyboard keeps it across the rebuild a stored change brings (the text
        // field typed in, the Action row picked with Space), found again by its kind and name; a field keeps its
        // cursor too.
        QWidget* focused = QApplication::focusWidget();
        // Focus is carried over only from a named widget inside the old part. Focus elsewhere in
        // the window, for example in the Name field, must stay where it is.
        if (!focused || !shown_ || !shown_->isAncestorOf(focused) || focused->accessibleName().isEmpty())
            focused = nullptr;
        const QString focusedName = focused ? focused->accessibleName() : QString();
        // The name belongs to the class's static meta object, so the pointer stays good after the
        // widget is gone.
        const char* focusedKind = focused ? focused->metaObject()->className() : nullptr;
        const auto* typedIn = qobject_cast<QLineEdit*>(focused);
        const int cursor = typedIn ? typedIn->cursorPosition() : -1;
        // So do its lists their scroll position: a pick in the Action list leaves the list where it was.
        std::map<QString, int> scrolled;
        if (shown_) {
            // Lists are matched by accessible name across the rebuild. Lists that share a name
            // share one entry, so a list needs its own name to get its own position back.
            for (auto* area : shown_->findChildren<QScrollArea*>())
                scrolled[area->accessibleName()] = area->verticalScrollBar()->value();
        }
        if (shown_) {
            // The old part may be running the click that changed the slice.
            shown_->hide();
            shown_->deleteLater();
        }
        shown_ = make();
        column_->addWidget(shown_);
        for (auto* area : shown_->findChildren<QScrollArea*>()) {
            const auto kept = scrolled.find(area->accessibleName());
            // A position of 0 is where a new list starts, so there is nothing to restore.
            if (kept != scrolled.end() && kept->second > 0) keepScrolledTo(*area->verticalScrollBar(), kept->second);
        }
        // Reached after the new part stands in the column, since focus can be given only to a
        // widget that exists; without a remembered one the rebuild is done.
        if (!focusedKind) return;
        for (auto* widget : shown_->findChildren<QWidget*>()) {
            if (widget->accessibleName() != focusedName || qstrcmp(widget->metaObject()->className(), focusedKind) != 0)
                continue;
            // The first widget with the same name and class gets the focus and the search ends, so
            // of two equal ones the earlier wins.
            widget->setFocus();
            // The class matched, so a field here was a field before and cursor is not -1. The
            // stored text can be shorter than what was typed: a cursor at 12 in a text of 9 goes
            // to 9.
            if (auto* field = qobject_cast<QLineEdit*>(widget))
                field->setCursorPosition(std::min(cursor, static_cast<int>(field->text().size())));
            break;
        }
    };
    replace();
    // Stored after the first run, so each later refresh of the same kind makes the part again from
    // the context, which holds the stored slice by then.
    follow_ = replace;
}

QWidget* SlicePayload::keystroke() {
    QVBoxLayout* layout = nullptr;
    QWidget* column = payloadColumn(5, layout);
    layout->addWidget(styledLabel("Sent to the app the Ring opened over", kPayloadNote));
    KeyChordRecorderModel::Host recorderHost;
    recorderHost.placeholder = "Record Shortcut";
    recorderHost.allowsClear = false;
    // Takes each chord the recorder offers; what becomes of it is decided by
    // SliceEditorRules::record and the answer to the change.
    recorderHost.accept = [](const KeyChord&) { return true; };
    recorderHost.onChange = [this](const std::optional<KeyChord>& chord) {
        SliceEditorRules::record(context_.slice, chord, [this](const SliceDefinition& s) { return send(s); });
    };
    // A borrowed pointer: the platform owns the layout and has to outlive the recorder. It is null
    // when the context has no platform.
    recorderHost.layout = context_.platform ? context_.platform->keyboardLayout.get() : nullptr;
    auto* recorder = new KeyChordRecorder(std::move(recorderHost));
    layout->addWidget(recorder, 0, Qt::AlignLeft);
    // Reads the slice anew on each call instead of capturing the chord, so a refused recording can
    // be put back to the stored one by the next refresh.
    follow_ = [this, recorder] {
        const auto* keystroke = payloadCase<RingAction::Keystroke>(context_.slice);
        recorder->setChord(keystroke ? std::optional<KeyChord>(keystroke->chord) : std::nullopt);
    };
    follow_();
    return column;
}

QWidget* SlicePayload::app() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* icon = new AppIconLabel({}, 22);
    layout->addWidget(icon);
    auto* name = styledLabel("", {12.5, QFont::Medium});
    layout->addWidget(name, 1);
    layout->addWidget(new PillButton("Choose…", {}, [this] {
        if (!context_.platform) return;
        QtAppChooser chooser(context_.platform->workspace, window());
        const auto chosen = chooser.chooseApp();
        if (!chosen) return;
        // The slice is read here, after the chooser has closed, so the change is built on what is
        // stored now and not on what was stored when the button was pressed.
        SliceEditorRules::chooseApp(context_.slice, *chosen, appName(context_.platform->workspace.get(), *chosen),
                                    [this](const SliceDefinition& s) { return send(s); });
    }));
    follow_ = [this, icon, name] {
        const auto* app = payloadCase<RingAction::App>(context_.slice);
        const std::string bundleID = app ? app->bundleID : std::string();
        const Workspace* workspace = context_.platform ? context_.platform->workspace.get() : nullptr;
        const auto installed = workspace ? workspace->installedApp(bundleID) : std::nullopt;
        // An app that is not installed, or a context without a workspace, hides the icon; the name
        // is still set from the bundle identifier through appName.
        icon->setVisible(installed.has_value());
        if (installed) icon->setIcon(installed->icon);
        name->setText(QString::fromStdString(appName(workspace, bundleID)));
    };
    follow_();
    // Right after start the installed apps may still be being read: the app's name and icon follow once they are.
    if (context_.platform && context_.platform->workspace)
        installedApps_ = context_.platform->workspace->observeInstalledApps([this] {
            // build clears follow_ when the kind changes, so it is checked before the call.
            if (follow_) follow_();
        });
    return row;
}

QWidget* SlicePayload::shortcut() {
    QVBoxLayout* layout = nullptr;
    QWidget* column = payloadColumn(5, layout);
    const auto* current = payloadCase<RingAction::Shortcut>(context_.slice);
    // The field starts with the stored name, which is why follow_ is not run at the end here as it
    // is for the recorder.
    auto* field = new DraftField("Shortcut name", current ? current->name : std::string(), std::nullopt,
                                 [this](const std::string& typed) {
                                     return SliceEditorRules::nameShortcut(
                                         context_.slice, typed, [this](const SliceDefinition& s) { return send(s); });
                                 });
    layout->addWidget(field);
    // This desktop has no Shortcuts app: the slice is kept as stored (a Ring pack may bring it), and the editor
    // says what the Ring answers when it is chosen.
    layout->addWidget(styledLabel(std::string(texts::noShortcuts) +
                                      " on this computer: the Ring says so instead of running this slice.",
                                  kPayloadNote, true));
    follow_ = [this, field] {
        if (const auto* shortcut = payloadCase<RingAction::Shortcut>(context_.slice)) field->setValue(shortcut->name);
    };
    return column;
}

QWidget* SlicePayload::folder() {
    QVBoxLayout* layout = nullptr;
    QWidget* column = payloadColumn(6, layout);
    auto* path = styledLabel("", kPayloadNote);
    QFont mono = path->font();
    mono.setFamilies({QStringLiteral("monospace")});
    mono.setStyleHint(QFont::Monospace);
    // Must come before the path is first set, because twoLinePath measures with the label's own
    // font.
    path->setFont(mono);
    layout->addWidget(path);
    PillButton::Options options;
    options.symbol = "folder";
    layout->addWidget(new PillButton("Choose Folder…", options,
                                     [this] {
                                         if (!context_.platform || !context_.platform->filePanels) return;
                                         FilePanels::Request request;
                                         request.title = "Choose Folder";
                                         // The panel answers through a callback, which may come
                                         // after this widget is gone; the pointer is null then and
                                         // the choice is dropped. An empty answer means no folder
                                         // was chosen and changes nothing.
                                         QPointer<SlicePayload> alive(this);
                                         context_.platform->filePanels->chooseFolder(
                                             request, [this, alive](std::optional<std::string> chosen) {
                                                 if (!alive || !chosen) return;
                                                 SliceEditorRules::chooseFolder(
                                                     context_.slice, *chosen,
                                                     [this](const SliceDefinition& s) { return send(s); });
                                             });
                                     }),
                      0, Qt::AlignLeft);
    layout->addWidget(styledLabel("Opens it in Files. Orvane never scans it.", kPayloadNote));
    follow_ = [this, path] {
        const auto* folder = payloadCase<RingAction::Folder>(context_.slice);
        const QString full = QString::fromStdString(folder ? folder->path : std::string());
        // The tool tip and the accessible name carry the whole path, since the label's text may
        // have its middle cut out and a line break put in.
        path->setToolTip(plainToolTip(full));
        path->setAccessibleName(full);
        path->setText(twoLinePath(path->fontMetrics(), full, 250));
    };
    follow_();
    return column;
}

QWidget* SlicePayload::link() {
    QVBoxLayout* layout = nullptr;
    QWidget* column = payloadColumn(5, layout);
    const auto* current = payloadCase<RingAction::Link>(context_.slice);
    auto* field = new DraftField("Link", current ? current->url : std::string(), std::string("https://…"),
                                 [this](const std::string& typed) {
                                     return SliceEditorRules::setLink(context_.slice, typed,
                                                                      [this](const SliceDefinition& s) { return send(s); });
                                 });
    layout->addWidget(field);
    layout->addWidget(styledLabel("Opens in your default browser or the app that owns the link.", kPayloadNote, true));
    // Updates the field only while the slice holds a link, so a slice of another type cannot blank
    // it.
    follow_ = [this, field] {
        if (const auto* link = payloadCase<RingAction::Link>(context_.slice)) field->setValue(link->url);
    };
    return column;
}

QWidget* SlicePayload::group() {
    auto* line = styledLabel("", kPayloadNote, true);
    // A slice that holds no group counts as zero children, so groupLine gets a number either way.
    follow_ = [this, line] {
        const auto* children = context_.slice.content.asGroup();
        line->setText(QString::fromStdString(SliceEditorRules::groupLine(children ? children->size() : 0)));
    };
    follow_();
    return line;
}

QWidget* SlicePayload::smart() {
    QVBoxLayout* layout = nullptr;
    QWidget* column = payloadColumn(8, layout);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(styledLabel("Source", {12}));
    std::vector<std::string> titles;
    // Titles are made in the order of allCases, the same order the callback and follow_ index, so
    // entry 2 is groups[2] in all three places.
    for (const SmartGroup group : allCases<SmartGroup>()) titles.push_back(SliceEditorRules::sourceTitle(group));
    auto* source = new SettingsMenu("Source", titles, 0, [this](int index) {
        const auto groups = allCases<SmartGroup>();
        if (index < 0 || index >= static_cast<int>(groups.size())) return;
        SliceEditorRules::setSource(context_.slice, groups[static_cast<std::size_t>(index)],
                                    [this](const SliceDefinition& s) { return send(s); });
        // Puts the menu back on the stored source, which matters when the change was refused and
        // the menu already shows the new choice.
        follow_();
    });
    row->addWidget(source, 1);
    layout->addLayout(row);
    layout->addWidget(styledLabel(
        "Filled when the Ring opens. Practice uses samples; Recent Clips requires opt-in in General.",
        {11, QFont::Normal, true}, true));
    follow_ = [this, source] {
        const auto group = context_.slice.content.asSmart();
        const auto groups = allCases<SmartGroup>();
        for (std::size_t i = 0; i < groups.size(); ++i) {
            // If the slice has no smart source, nothing matches and the menu keeps its choice.
            if (group == groups[i]) source->setSelected(static_cast<int>(i));
        }
    };
    follow_();
    return column;
}

// Sets no follow_, because the text does not depend on the slice.
QWidget* SlicePayload::empty() {
    return styledLabel("An empty direction stays free in the Ring and never runs anything.", kPayloadNote, true);
}

} // namespace orvane
