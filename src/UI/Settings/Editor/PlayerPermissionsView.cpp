#include "UI/Settings/Editor/PlayerPermissionsView.hpp"

#include "UI/Brand/OrvaneAccent.hpp"
#include "UI/Brand/TextStyle.hpp"
#include "UI/Settings/Kit/KitColors.hpp"
#include "UI/Settings/Kit/KitLayout.hpp"
#include "UI/Settings/Kit/PillButton.hpp"
#include "UI/Text/PlainText.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvane {

PlayerPermissionsView::PlayerPermissionsView(std::shared_ptr<const Workspace> workspace,
                                             std::shared_ptr<MediaPlayers> mediaPlayers, QWidget* parent)
    : QWidget(parent), permissions_(PlayerPermissions::make(std::move(workspace), std::move(mediaPlayers))) {
    setAccessibleName(QStringLiteral("Media players"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(6);
    column->addLayout(rows_);
    PillButton::Options again;
    again.symbol = "arrow.clockwise";
    column->addWidget(new PillButton("Check again", again, [this] { permissions_->read(); }), 0, Qt::AlignLeft);
    // The answer comes back on the main thread; a view gone by then hears nothing.
    permissions_->changed = [this] { showRows(); };
    showRows();
    permissions_->read();
}

void PlayerPermissionsView::showRows() {
    KitLayout::clearLater(*rows_);
    const bool dark = OrvaneAccent::isDark(palette());
    for (const auto& player : permissions_->rows()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        auto* name = new PlainLabel(QString::fromStdString(player.name));
        TextStyle{11.5, QFont::Medium}.apply(*name);
        name->setFixedWidth(54);
        row->addWidget(name);
        auto* state = new PlainLabel(QString::fromStdString(player.text()));
        TextStyle{11, QFont::Normal, !player.reachable}.apply(*state);
        if (player.reachable) {
            QPalette green = state->palette();
            green.setColor(QPalette::WindowText, KitColors::green(dark));
            state->setPalette(green);
        }
        row->addWidget(state, 1);
        auto* holder = new QWidget;
        holder->setAccessibleName(QString::fromStdString(player.name + ": " + player.text()));
        holder->setLayout(row);
        row->setContentsMargins(0, 0, 0, 0);
        rows_->addWidget(holder);
    }
}

} // namespace orvane
