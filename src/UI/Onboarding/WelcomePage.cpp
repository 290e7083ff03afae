#include "UI/Onboarding/WelcomePage.hpp"

#include "UI/Brand/TextStyle.hpp"
#include "UI/Brand/Wordmark.hpp"
#include "UI/Onboarding/WelcomeHero.hpp"
#include "UI/Onboarding/WelcomeTile.hpp"
#include "UI/Settings/Kit/PaneHeading.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

namespace {

QLabel* centredLabel(const char* text, TextStyle style) {
    auto* label = new PlainLabel(QString::fromUtf8(text));
    style.apply(*label);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

} // namespace

WelcomePage::WelcomePage(const WelcomePageContext& context, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 0, 32, 0);
    column->setSpacing(0);
    column->addSpacerItem(new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Expanding));
    hero_ = new WelcomeHero(context);
    column->addWidget(hero_, 0, Qt::AlignHCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(7);
    titles->addSpacing(10);
    titles->addWidget(new Wordmark(22), 0, Qt::AlignHCenter);
    auto* title = centredLabel("Your computer\u2019s controls, around your cursor.", {24, QFont::Bold});
    title->setFont(PaneHeading::titleFont(title->font(), -0.35, true));
    titles->addWidget(title);
    auto* subtitle = centredLabel("Flick to fire an Action. Turn a Knob to dial in a value, and feel every detent.",
                                  {13.5, QFont::Normal, true});
    subtitle->setMaximumWidth(540);
    // Centred in a row rather than by alignment, so the text keeps every line it wraps to.
    auto* subtitleRow = new QHBoxLayout;
    subtitleRow->addStretch(1);
    subtitleRow->addWidget(subtitle, 100);
    subtitleRow->addStretch(1);
    titles->addLayout(subtitleRow);
    column->addLayout(titles);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(10);
    cards->addStretch(1);
    cards->addWidget(new WelcomeTile("hand.point.up.left", "Trackpad", "Spin a finger or scroll", WelcomeTile::support));
    cards->addWidget(new WelcomeTile("computermouse", "Mouse", "Hold trigger & scroll", WelcomeTile::support));
    cards->addWidget(new WelcomeTile("keyboard", "Keyboard", "Keys 1\u20138, arrows, Esc", WelcomeTile::support));
    cards->addStretch(1);
    column->addSpacing(20);
    column->addLayout(cards);

    column->addSpacing(14);
    column->addWidget(centredLabel("Next up: a 45-second local game. Runs inside this window and changes nothing on "
                                   "your computer.",
                                   {11.5, QFont::Normal, false, true}));
    column->addSpacerItem(new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

} // namespace orvane
