#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Ternwhistle"));
    window.setMinimumSize(1080, 680);
    window.resize(1320, 840);
    window.show();
    return app.exec();
}
