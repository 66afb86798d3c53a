#pragma once

#include "app/RootView.h"

#include <QMainWindow>

struct AppServices;
class AppState;

// One main window: the root view under the menus. Its content's start-up
// (the state's bootstrap) runs the first time the window is shown. The
// services are attached before any screen is made, since screens look them
// up through their window as they are built.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppServices& services, RootView::ScreenFactory shellFactory,
               QWidget* parent = nullptr);

    RootView* rootView() const { return m_root; }

    // Sizes of the content below the menus, not of the whole window.
    static constexpr QSize kMinimumContentSize{1080, 680};
    static constexpr QSize kDefaultContentSize{1320, 840};

    // Makes the content below the menus `content` large. Call again once the
    // menus are in place: their height is added to the window's.
    void resizeContent(QSize content);

Q_SIGNALS:
    // Emitted once, after the first paint; the start-up benchmark listens.
    void firstPainted();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& m_state;
    RootView* m_root = nullptr;
    bool m_started = false;
    bool m_painted = false;
};
