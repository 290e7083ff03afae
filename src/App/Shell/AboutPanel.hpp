#pragma once

#include <QWidget>

namespace orvane {

// The program's About panel, as a desktop's standard one looks: the mascot as the program's icon, its name in bold
// and its version, centred in a small window that fits them and cannot be resized. Its title bar names it ("About
// Orvane"). One panel at a time: show it again with `present`.
class AboutPanel final : public QWidget {
public:
    // `version` empty leaves the version line out.
    explicit AboutPanel(const QString& version, QWidget* parent = nullptr);

    // Shows the panel in front with the keyboard, also when it is already open.
    void present();
};

} // namespace orvane
