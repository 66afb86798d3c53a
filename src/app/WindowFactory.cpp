/*
 * Builds main windows with their menu bars, and the single preferences window, all from the
 * AppServices given at construction. A menu command does one of three things: it tags a quick
 * action on the shared AppState with its own window, calls the state directly, or opens a link
 * through the services' opener. The preferences window is held through a QPointer, so later calls
 * reuse it until it closes and destroys itself.
 */
#include "app/WindowFactory.h"

#include "app/AboutBox.h"
#include "app/AppState.h"
#include "app/MainWindow.h"
#include "app/UrlOpener.h"
#include "config/Config.h"
#include "shell/preferences/PreferencesView.h"
#include "theme/Appearance.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

WindowFactory::WindowFactory(AppServices& services, RootView::ScreenFactory shellFactory,
                             Appearance* appearance, QObject* parent)
    : QObject(parent), m_services(services), m_shellFactory(std::move(shellFactory)),
      m_appearance(appearance) {}

WindowFactory::~WindowFactory() {
    // The preferences window is made without a parent, so the factory deletes it. data() is null
    // once the window has closed and deleted itself, and deleting null does nothing.
    delete m_preferences.data();
}

MainWindow* WindowFactory::newMainWindow() {
    auto* window = new MainWindow(m_services, m_shellFactory);
    buildMenus(window->menuBar(), window);
    window->resizeContent(MainWindow::kDefaultContentSize);
    return window;
}

QWidget* WindowFactory::showPreferences() {
    // WA_DeleteOnClose below destroys the window when it closes, which nulls m_preferences. The
    // next call then builds a fresh window.
    if (!m_preferences) {
        auto* window = new PreferencesView(*m_services.state);
        window->setWindowTitle(QStringLiteral("Preferences"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_services.attachTo(window);
        if (m_appearance)
            m_appearance->followSystem(window);
        m_preferences = window;
    }
    // Raising and activating bring an existing window to the front instead of leaving it behind
    // the main window.
    m_preferences->show();
    m_preferences->raise();
    m_preferences->activateWindow();
    return m_preferences;
}

void WindowFactory::buildMenus(QMenuBar* bar, QWidget* window) {
    AppServices& services = m_services;
    AppState* state = services.state;
    // Meant for this window only: the shell and screens of the others ignore it.
    auto quick = [state, window](QuickAction action) {
        // The outer lambda returns a slot that holds its own copies of state, window and action.
        // Each menu item therefore targets the window it was built for.
        return [state, window, action] { state->setPendingQuickAction(action, window); };
    };

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    // Ctrl+N belongs to New Site, so another window takes the shifted form.
    QAction* newWindow =
        file->addAction(QStringLiteral("New Window"), this, [this] { newMainWindow()->show(); });
    newWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    newWindow->setObjectName(QStringLiteral("newWindow"));
    file->addSeparator();
    const struct {
        const char* name;
        QString text;
        QKeySequence keys;
        QuickAction action;
    } commands[] = {
        {"newSite", QStringLiteral("New Site"), QKeySequence(Qt::CTRL | Qt::Key_N),
         QuickAction::NewSite},
        {"newAsset", QStringLiteral("New Asset"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
         QuickAction::NewAsset},
        {"newPunch", QStringLiteral("New Punch Item"),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), QuickAction::NewPunch},
    };
    for (const auto& command : commands) {
        // state is the context object: the action's connection is dropped if the state is
        // destroyed.
        QAction* action = file->addAction(command.text, state, quick(command.action));
        action->setShortcut(command.keys);
        action->setObjectName(QString::fromLatin1(command.name));
    }
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("Close Window"), window, &QWidget::close);
    close->setShortcut(QKeySequence::Close);
    // Quit asks every top-level window to close rather than exiting at once, so each window's
    // close handling still runs.
    QAction* quit = file->addAction(QStringLiteral("Quit"), qApp, &QApplication::closeAllWindows);
    quit->setShortcut(QKeySequence::Quit);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    QAction* preferences =
        edit->addAction(QStringLiteral("Preferences\u2026"), this, [this] { showPreferences(); });
    preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // The preferences and about roles let a platform with an application menu move these items
    // into it.
    preferences->setMenuRole(QAction::PreferencesRole);
    preferences->setObjectName(QStringLiteral("preferences"));

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    QAction* refresh =
        view->addAction(QStringLiteral("Refresh"), state, [state] { state->refreshAll(); });
    refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    refresh->setObjectName(QStringLiteral("refresh"));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    // These slots call services.opener without a null check, so they need an opener attached to
    // the services.
    QAction* helpItem = help->addAction(QStringLiteral("Ternwhistle Help"), this, [&services] {
        services.opener->open(Config::supportURL());
    });
    helpItem->setObjectName(QStringLiteral("help"));
    QAction* contact = help->addAction(QStringLiteral("Contact Support"), this, [&services] {
        services.opener->open(Config::supportMailURL());
    });
    contact->setObjectName(QStringLiteral("contactSupport"));
    help->addSeparator();
    QAction* about = help->addAction(QStringLiteral("About Ternwhistle"), window,
                                     [window] { showAboutBox(window); });
    about->setMenuRole(QAction::AboutRole);
    about->setObjectName(QStringLiteral("about"));
}
