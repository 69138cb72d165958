// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/signalactions.h"

#include "app/signalnotifier.h"
#include "render/fractalview.h"

#include <QApplication>
#include <QWidget>

namespace {

// Every view of the program: the saver's windows, the preview, the settings
// dialog's live view. Found rather than registered, so that no mode has to
// hand its views over.
QList<FractalView *> allViews()
{
    QList<FractalView *> views;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        if (FractalView *view = dynamic_cast<FractalView *>(widget))
            views.append(view);
    }
    return views;
}

} // namespace

void connectSignalActions(const SignalNotifier &notifier)
{
    QObject::connect(&notifier, &SignalNotifier::terminationRequested, qApp, &QCoreApplication::quit);
    // A loop held by the X server or the OpenGL driver must not keep the
    // program running: the process then ends at the deadline.
    SignalNotifier::quitWithinDeadline();
    QObject::connect(&notifier, &SignalNotifier::restartRequested, qApp, &restartAllCycles);
}

void restartAllCycles()
{
    const QList<FractalView *> views = allViews();
    for (FractalView *view : views)
        view->restartCycle();
}
