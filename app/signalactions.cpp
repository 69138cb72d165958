// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/signalactions.h"

#include "app/signalnotifier.h"
#include "render/qtfractal.h"

#include <QApplication>

namespace {

// Every view of the program: the saver's windows, the preview, the settings
// dialog's live view. Found rather than registered, so that no mode has to
// hand its views over.
QList<QtFractal *> allViews()
{
    QList<QtFractal *> views;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (QtFractal *view = qobject_cast<QtFractal *>(widget))
            views.append(view);
    }
    return views;
}

} // namespace

void connectSignalActions(const SignalNotifier &notifier)
{
    QObject::connect(&notifier, &SignalNotifier::terminationRequested, qApp, &QCoreApplication::quit);
    QObject::connect(&notifier, &SignalNotifier::restartRequested, qApp, &restartAllCycles);
}

void restartAllCycles()
{
    const QList<QtFractal *> views = allViews();
    for (QtFractal *view : views)
        view->restartCycle();
}
