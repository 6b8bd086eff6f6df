#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORB-QZ [VIDUDE]"));
    QApplication::setApplicationVersion(QStringLiteral(ORBQZ_VERSION));

    QMainWindow window;
    window.setObjectName(QStringLiteral("FrmPrincipalQZ"));
    window.setWindowTitle(QApplication::applicationName());
    auto *area = new QMdiArea(&window);
    area->setObjectName(QStringLiteral("MdiArea"));
    window.setCentralWidget(area);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
