#include "app/mode.h"
#include "app/qtmain.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QList<QSharedPointer<QtMain>> saverWindows;

    switch (modeFromArguments(arguments)) {
    case Mode::Saver:
        saverWindows = QtMain::coverScreens(QGuiApplication::screens());
        // With no window there is nothing the user could end the saver through.
        if (saverWindows.isEmpty())
            return 1;
        return app.exec();
    case Mode::Preview: {
        // Not built yet: end cleanly instead of running invisibly.
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return app.exec();
    }
    case Mode::Settings: {
        QtFractal *view = new QtFractal;
        view->setWindowTitle(QStringLiteral("Settings"));
        view->show();
        const int code = app.exec();
        delete view;
        return code;
    }
    }
    return 0;
}
