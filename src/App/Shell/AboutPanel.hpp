#pragma once

#include <QWidget>

namespace orvane {

// The program's About panel, as a desktop's standard one looks: the mascot as the program's icon, its name in bold
// and its version and build, centred in a small window that fits them and cannot be resized; it opens in the middle
// of the screen and Escape closes it. Its title bar names it ("About Orvane"). One panel at a time: show it again
// with `present`.
class AboutPanel final : public QWidget {
public:
    // `version` empty leaves the version line out, `build` empty the build line.
    explicit AboutPanel(const QString& version, const QString& build = {}, QWidget* parent = nullptr);

    // Shows the panel in front with the keyboard, also when it is already open.
    void present();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace orvane
