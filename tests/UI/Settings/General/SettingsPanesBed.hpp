#pragma once

#include "Core/App/AppStateBed.hpp"
#include "Support/WidgetTestApp.hpp"
#include "UI/Brand/WindowAppearance.hpp"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QWidget>

namespace orvane::test {

// One settings pane in a window of the settings window's width, on the simulated desktop.
struct SettingsPanesBed {
    explicit SettingsPanesBed(bool dark = false, AppState::Options options = {}) : bed(std::move(options)) {
        QApplication::setPalette(WindowAppearance::palette(dark));
        window.setAttribute(Qt::WA_DontShowOnScreen);
    }

    // Shows `pane` filling the window, tall enough for every card.
    void show(QWidget* pane, int height = 1700) {
        pane->setParent(&window);
        window.resize(860, height);
        pane->resize(window.size());
        window.show();
        settle();
    }
    void settle() {
        bed.sim.scheduler->runDue();
        // Twice: a view rebuilt in the first pass shows its new children in the next.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class T = QAbstractButton>
    T* find(const QString& name) const {
        for (auto* widget : window.findChildren<T*>()) {
            if (widget->accessibleName() == name || widget->property("text").toString() == name) return widget;
        }
        return nullptr;
    }
    // Every text shown, joined by newlines.
    std::string texts() const {
        QStringList shown;
        for (auto* label : window.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&window) && !label->text().isEmpty()) shown << label->text();
        }
        return shown.join(QLatin1Char('\n')).toStdString();
    }
    bool shows(const std::string& text) const { return texts().find(text) != std::string::npos; }
    // Saves a picture when ORVANE_RENDER_DIR is set, to be looked at.
    void save(const char* name) {
        const QByteArray folder = qgetenv("ORVANE_RENDER_DIR");
        if (folder.isEmpty()) return;
        window.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png"));
    }

    bool hasApp = (ensureWidgetApp(), true);
    AppStateBed bed;
    QWidget window;
};

} // namespace orvane::test
