#include "app/MainWindow.h"

#include "app/AppServices.h"
#include "app/AppState.h"

#include <QEvent>
#include <QLayout>

MainWindow::MainWindow(AppServices& services, RootView::ScreenFactory shellFactory, QWidget* parent)
    : QMainWindow(parent), m_state(*services.state) {
    setWindowTitle(QStringLiteral("Ternwhistle"));
    setAttribute(Qt::WA_DeleteOnClose);
    services.attachTo(this);
    m_root = new RootView(m_state, std::move(shellFactory), this);
    // The floor is the content's: the window's own minimum, menus included,
    // follows from it through the layout.
    m_root->setMinimumSize(kMinimumContentSize);
    setCentralWidget(m_root);
    m_root->installEventFilter(this);
    resizeContent(kDefaultContentSize);
}

void MainWindow::resizeContent(QSize content) {
    // How tall the menu bar is (if the window shows one at all) is the
    // platform's business: lay the window out and measure what is left.
    layout()->activate();
    const QSize chrome = size() - m_root->size();
    resize(content + chrome);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // Each window runs the state's start-up once, which also starts one more
    // auth-event observer for it.
    m_state.bootstrap();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_root && event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        Q_EMIT firstPainted();
    }
    return QMainWindow::eventFilter(watched, event);
}
