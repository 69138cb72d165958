// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/mode.h"
#include "app/platformstartup.h"
#include "app/qtmain.h"
#include "app/screencover.h"
#include "dialogs/qtsettings.h"
#include "preview/qtpreview.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    if (const std::optional<int> code = PlatformStartup::beforeApplication(argc, argv))
        return *code;
    QApplication app(argc, argv);
    const Launch launch = PlatformStartup::launch();

    switch (launch.mode) {
    case Mode::Saver: {
        const ScreenCover cover(QGuiApplication::screens());
        const QList<QtMain *> windows = cover.windows();
        // With no window there is nothing the user could end the saver through.
        if (windows.isEmpty())
            return 1;
        if (const std::optional<int> failed = PlatformStartup::windowsShown({windows.cbegin(), windows.cend()}))
            return *failed;
        return PlatformStartup::endAtOnce(app.exec());
    }
    case Mode::Preview: {
        // When the handle is missing the empty text gives the null handle,
        // and the first timer tick ends the program.
        QtPreview *preview = new QtPreview(launch.host);
        preview->show();
        if (const std::optional<int> failed = PlatformStartup::windowsShown({preview})) {
            delete preview;
            return *failed;
        }
        const int code = PlatformStartup::endAtOnce(app.exec());
        delete preview;
        return code;
    }
    case Mode::Settings: {
        // The dialog is the only window: closing it ends the event loop.
        QtSettings *settings = new QtSettings;
        settings->show();
        if (const std::optional<int> failed = PlatformStartup::windowsShown({settings})) {
            delete settings;
            return *failed;
        }
        const int code = app.exec();
        delete settings;
        return code;
    }
    }
    return 0;
}
