// A window with File (New, Open Recent ▸ Clear, Close [disabled]) and Edit (Undo, Copy, Copy) menus. Each chosen
// item prints its title on a line of its own, so the test sees which one was pressed.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include <cstdio>

namespace {

QAction* addItem(QMenu* menu, const char* title, bool enabled = true) {
    auto* action = menu->addAction(QString::fromUtf8(title));
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, [title] {
        std::printf("pressed %s\n", title);
        std::fflush(stdout);
    });
    return action;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* file = window.menuBar()->addMenu("File");
    addItem(file, "New");
    addItem(file->addMenu("Open Recent"), "Clear");
    file->addSeparator();
    addItem(file, "Close", false);
    auto* edit = window.menuBar()->addMenu("Edit");
    addItem(edit, "Undo");
    addItem(edit, "Copy");
    addItem(edit, "Copy");
    window.resize(300, 200);
    window.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
