// vorluna-displaypath: a full-screen window that shows a same-size texture
// ten times a second and computes nothing, the yardstick tools/measure-cpu.sh
// holds the saver against. Runs until it is closed or killed.

#include "tools/qtdisplaypath.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QtDisplayPath view;
    view.showFullScreen();
    return app.exec();
}
