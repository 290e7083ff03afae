#pragma once

#include "UI/Settings/Editor/Model/PlayerPermissions.hpp"

#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace orvane {

// The Media preset's block on the players: one row per supported player installed here, saying whether the media
// Knobs reach it now, and "Check again". Reads the bus when it is made and on "Check again"; nothing polls.
class PlayerPermissionsView final : public QWidget {
public:
    PlayerPermissionsView(std::shared_ptr<const Workspace> workspace, std::shared_ptr<MediaPlayers> mediaPlayers,
                          QWidget* parent = nullptr);

private:
    void showRows();

    std::shared_ptr<PlayerPermissions> permissions_;
    QVBoxLayout* rows_ = nullptr;
};

} // namespace orvane
