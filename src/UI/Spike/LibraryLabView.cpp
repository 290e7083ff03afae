/*
 * Builds one scrolling page of cards from a model and passes the user's clicks and typing back to
 * it. The constructor makes three empty sections that stay for the life of the page; each show
 * method clears its own section and fills it with new widgets. App Ring handlers only write
 * through the model, and the settings observer then draws those cards again. Running an Action
 * redraws the Action rows at once and once more when the model calls back. Knob values are read
 * when the whole page is filled, as on every show.
 */
#include "UI/Spike/LibraryLabView.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Ring/RingViewModel.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitLayout.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Settings/Kit/QtAppChooser.hpp"
#include "UI/Settings/Kit/SettingsCard.hpp"
#include "UI/Settings/Kit/SettingsMenu.hpp"
#include "UI/Settings/Kit/SettingsRow.hpp"
#include "UI/Settings/Kit/SettingsToggle.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

// The titles follow allCases order, the same order indexOf() counts in and the menu's handler
// indexes with. All three must keep to it, or a menu entry would store a different choice from the
// one it names.
std::vector<std::string> choiceTitles() {
    std::vector<std::string> titles;
    for (AppRingChoice choice : allCases<AppRingChoice>()) titles.emplace_back(title(choice));
    return titles;
}

int indexOf(AppRingChoice choice) {
    const auto& cases = allCases<AppRingChoice>();
    return int(std::find(cases.begin(), cases.end(), choice) - cases.begin());
}

} // namespace

// context_ is declared before chooser_ and model_, so it is filled first; the later initializers
// must read context_, because the parameter has already been moved from. The lambdas keep the
// addresses of the state and the Knob source, which must stay valid for as long as the model can
// call them.
LibraryLabView::LibraryLabView(FeelLabContext context, QWidget* parent)
    : QScrollArea(parent),
      context_(std::move(context)),
      chooser_(context_.appChooser ? context_.appChooser
                                   : std::make_shared<QtAppChooser>(context_.platform.workspace, this)),
      // The tab's own Action back-end, so drawing its rows never re-aims the live Ring's session. Actions run here
      // see the user's App Rings and every other setting at its default.
      model_({context_.platform.workspace, context_.platform.mediaPlayers,
              context_.actions.makeActions([state = &context_.state] {
                  OrvaneSettings settings;
                  settings.appRings = state->appRingSettings();
                  return settings;
              }),
              [knobs = &context_.knobs] { return knobs->controller(); },
              [state = &context_.state] { return state->appRingSettings(); },
              [state = &context_.state](const AppRingSettings& value) { state->setAppRingSettings(value); },
              context_.platform.scheduler}) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setAccessibleName(QStringLiteral("Libraries & App Rings"));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);

    column->addWidget(section(appRings_));

    // The search field stays while the rows under it are built again, so typing never loses the keyboard.
    // Inset like the cards' own titles.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 0, 0);
    header->addWidget(styledLabel("Action Library", {12.5, QFont::DemiBold}, true));
    header->addStretch(1);
    search_ = new QLineEdit;
    search_->setPlaceholderText(QStringLiteral("Search actions"));
    search_->setAccessibleName(QStringLiteral("Search actions"));
    search_->setClearButtonEnabled(true);
    search_->setFixedWidth(200);
    // The query has to be stored before the rows are built, since showActions() takes its sections
    // and its no-match line from the model's current query.
    QObject::connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.setQuery(text.toStdString());
        showActions();
    });
    header->addWidget(search_);
    column->addLayout(header);
    auto* explanation = styledLabel("Run sends the Action to this window's app, the way the Ring sends it to the app under "
                              "the pointer.",
                              {11.5, QFont::Normal, true}, true);
    explanation->setContentsMargins(4, 0, 4, 0);
    column->addWidget(explanation);
    column->addWidget(section(actions_));
    column->addWidget(section(knobs_));
    column->addStretch(1);
    setWidget(page);

    model_.onRefresh = [this] { showActions(); };
    // This observer is what redraws the App Ring cards after a toggle, a menu pick, an added app
    // or a removal, and also after a settings change made elsewhere. The connection is held in
    // observers_ for the view's lifetime.
    observers_.push_back(context_.state.store().observeSettings([this](const OrvaneSettings&) { showAppRings(); }));
}

// One call gives both halves of a section: the returned widget goes into the page, and the
// reference parameter sets the member layout that later rebuilds clear and fill.
QWidget* LibraryLabView::section(QVBoxLayout*& content) {
    auto* box = new QWidget;
    content = new QVBoxLayout(box);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(10);
    return box;
}

void LibraryLabView::fill() {
    showAppRings();
    showActions();
    showKnobs();
}

// The cards are drawn first with the player states of the last read, then drawn again when the bus
// has answered. Until a first answer arrives, installed players show as not running. The callback
// can hold a plain `this` because the model, a member of this view, drops an answer that comes
// after its own end.
void LibraryLabView::showEvent(QShowEvent* event) {
    fill();
    model_.readPlayers([this] { showAppRings(); });
    QScrollArea::showEvent(event);
}

// A control inside these cards can start this rebuild: Remove, for one, writes the settings whose
// observer calls it. The old widgets therefore have to outlast the handler that is still running
// in them.
void LibraryLabView::showAppRings() {
    KitLayout::clearLater(*appRings_);
    const auto lists = model_.appRings();
    const bool dark = OrvaneAccent::isDark(palette());

    auto* families = new SettingsCard("App Rings", "Each preset is off until you turn it on. With one on, holding the "
                                                   "trigger over a covered app opens its Ring; Tab switches to "
                                                   "Everyday.");
    for (std::size_t i = 0; i < lists.families.size(); ++i) {
        const auto& row = lists.families[i];
        const bool last = i + 1 == lists.families.size();
        // The handler copies the family, because `row` refers into `lists`, which is gone once
        // this method returns.
        families->addRow(new SettingsToggle(
            row.title, {row.installed, std::nullopt, std::nullopt, std::nullopt, !last || !lists.players.empty()},
            row.enabled, [this, family = row.family](bool on) { model_.setFamily(family, on); }, context_.detent));
        // Player rows come directly after the media toggle and before the next family, so they
        // read as part of it.
        if (row.family != AppRingFamily::media || !row.enabled) continue;
        // The media family's players, while it is on.
        for (const auto& player : lists.players) {
            const bool granted = player.state == LibraryLabModel::PlayerPermission::granted;
            families->addRow(new SettingsRow(
                player.name,
                {player.text, granted ? std::optional(KitColors::green(dark)) : std::nullopt, std::nullopt,
                 std::nullopt, true},
                nullptr));
        }
        // This row is added even when none of the supported players is installed. Its button
        // repeats the bus query and redraws the cards when the answer is in.
        families->addRow(new SettingsRow(
            "Media players", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, !last},
            new PillButton("Check again", {}, [this] { model_.readPlayers([this] { showAppRings(); }); })));
    }
    appRings_->addWidget(families);

    auto* choices = new SettingsCard("Per-app choices",
                                     "Pick a preset for any app, or Everyday to keep App Rings away from it. A choice "
                                     "here needs no toggle.",
                                     new PillButton("Add App…", {}, [this] {
                                         // No choice from the chooser leaves the settings
                                         // untouched. Otherwise the model picks the starting
                                         // preset, and the new row appears through the settings
                                         // observer.
                                         if (const auto id = chooser_->chooseApp()) model_.addApp(*id);
                                     }));
    for (std::size_t i = 0; i < lists.choices.size(); ++i) {
        const auto& choice = lists.choices[i];
        auto* controls = new QWidget;
        auto* line = new QHBoxLayout(controls);
        line->setContentsMargins(0, 0, 0, 0);
        auto* menu = new SettingsMenu("Ring for " + choice.name, choiceTitles(), indexOf(choice.choice),
                                      [this, id = choice.bundleID](int index) {
                                          // The index is a position in choiceTitles(), so it maps
                                          // straight back through allCases.
                                          model_.setChoice(id, allCases<AppRingChoice>()[std::size_t(index)]);
                                      });
        menu->setFixedWidth(130);
        line->addWidget(menu);
        auto* remove = new PillButton("Remove", {"minus.circle", false, std::nullopt, false},
                                      [this, id = choice.bundleID] { model_.removeChoice(id); });
        // The visible label is the same on each row, so the accessible name adds the app to tell
        // the buttons apart.
        remove->setAccessibleName(QString::fromStdString("Remove " + choice.name));
        line->addWidget(remove);
        // The identifier under the name, unless the app is not installed and its identifier is its name.
        const auto detail = choice.name == choice.bundleID ? std::nullopt : std::optional(choice.bundleID);
        choices->addRow(new SettingsRow(choice.name,
                                        {detail, std::nullopt, std::nullopt, std::nullopt,
                                         i + 1 < lists.choices.size()},
                                        controls));
    }
    appRings_->addWidget(choices);
}

// From top to bottom: the last outcome, the no-match line, then one card per category with hits.
// With no hits there are no cards, so the no-match line stands in for them.
void LibraryLabView::showActions() {
    KitLayout::clearLater(*actions_);
    const auto line = [this](const std::string& text, TextStyle style) {
        auto* shown = styledLabel(text, style, true);
        shown->setContentsMargins(4, 0, 4, 0);
        actions_->addWidget(shown);
    };
    // The outcome stays through searches and later shows until another run replaces it, as the
    // model never clears it.
    if (const auto& last = model_.lastRun()) line(*last, {11.5, QFont::Medium});
    if (const auto none = model_.noMatch()) line(*none, {11.5, QFont::Normal, true});
    const QColor orange = KitColors::orange(OrvaneAccent::isDark(palette()));
    for (const auto& section : model_.actionSections()) {
        auto* card = new SettingsCard(section.heading, std::nullopt);
        for (std::size_t i = 0; i < section.rows.size(); ++i) {
            const auto& row = section.rows[i];
            auto* button = new PillButton("Run", {}, [this, id = row.id] { run(id); });
            button->setAccessibleName(QString::fromStdString("Run " + row.title));
            // An Action that cannot run keeps its row, with the reason in orange as its detail,
            // and only the button is switched off.
            button->setEnabled(!row.unavailable);
            card->addRow(new SettingsRow(row.title,
                                         {row.detail, row.unavailable ? std::optional(orange) : std::nullopt,
                                          row.symbol, std::nullopt, i + 1 < section.rows.size()},
                                         button));
        }
        actions_->addWidget(card);
    }
}

// The returned outcome is not needed here, as showActions() reads it back through lastRun(). `id`
// refers to the copy inside the pressed button's handler, so it must not be used after the rows
// have been cleared.
void LibraryLabView::run(const std::string& id) {
    model_.run(id);
    showActions();
}

// Each call reads all Knobs again through the model. A row shows a live value with its unit, or
// the reason it has none; a Knob with neither gets an empty label.
void LibraryLabView::showKnobs() {
    KitLayout::clearLater(*knobs_);
    auto* card = new SettingsCard("Knob Library", std::nullopt);
    const auto rows = model_.knobs();
    const QColor orange = KitColors::orange(OrvaneAccent::isDark(palette()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // The value as the Ring's hub shows it.
        const std::string text = row.live ? RingViewModel::valueText(*row.live) +
                                                RingViewModel::unitLabel(*row.live, row.detail)
                                          : row.unavailable.value_or("");
        auto* value = new PlainLabel(QString::fromStdString(text));
        // The style has to be applied before the width is set below, because the text is measured
        // with the label's font. The orange is put on afterwards, so it is the last colour set.
        TextStyle{11.5, QFont::Medium, !row.unavailable}.apply(*value);
        if (row.unavailable) {
            QPalette palette = value->palette();
            palette.setColor(QPalette::WindowText, orange);
            value->setPalette(palette);
        }
        // One line where it fits; a long reason wraps at the width of a short sentence.
        value->setFixedWidth(std::min(200, value->fontMetrics().horizontalAdvance(value->text()) + 2));
        // Text 90 pixels wide gets a 92 pixel label and stays on one line; text of 260 pixels is
        // held to 200 and wraps.
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The value alone would not say which Knob it belongs to, so the accessible name puts the
        // title before it.
        value->setAccessibleName(QString::fromStdString(row.title + ": " + text));
        card->addRow(new SettingsRow(row.title, {row.summary, std::nullopt, row.symbol, std::nullopt,
                                                 i + 1 < rows.size()},
                                     value));
    }
    knobs_->addWidget(card);
}

} // namespace orvane
