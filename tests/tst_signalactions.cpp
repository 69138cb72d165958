// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/signalactions.h"
#include "app/signalnotifier.h"
#include "render/qtfractal.h"
#include "render/qtrasterfractal.h"
#include "viewframes.h"

#include <QVBoxLayout>
#include <QtTest>
#include <csignal>

// What the hosts' signals do to the program, through the same wiring main()
// uses: SIGUSR1 starts every view's cycle over, of either kind, wherever the
// view sits (a window of its own, or inside a dialog, as the settings' live
// view), and
// SIGTERM ends the event loop with exit code 0.
class TestSignalActions : public QObject
{
    Q_OBJECT

private slots:
    void restartRestartsEveryView();
    void terminationQuits();
};

namespace {

// Moves a view's animation on to 'limit' the way the program does: a frame
// asked for, and shown (a hidden view shows it at once), at a time.
void moveTo(FractalView &view, int limit)
{
    view.widget()->resize(8, 5);
    while (view.iterations() < limit) {
        const int before = view.iterations();
        view.requestFrame();
        QTRY_VERIFY(view.iterations() > before);
    }
}

} // namespace

void TestSignalActions::restartRestartsEveryView()
{
    SignalNotifier notifier;
    connectSignalActions(notifier);
    QtFractal window;
    QWidget dialog;
    auto *inner = new QtRasterFractal;
    (new QVBoxLayout(&dialog))->addWidget(inner);
    // Different frames, neither the first.
    moveTo(window, 15);
    moveTo(*inner, 19);
    QCOMPARE(window.iterations(), 15);
    QCOMPARE(inner->iterations(), 19);

    QCOMPARE(std::raise(SIGUSR1), 0);
    QTRY_COMPARE(window.iterations(), FractalAnimation::FirstLimit);
    QCOMPARE(inner->iterations(), FractalAnimation::FirstLimit);
}

void TestSignalActions::terminationQuits()
{
    SignalNotifier notifier;
    connectSignalActions(notifier);
    QtFractal window;
    moveTo(window, FractalAnimation::FirstLimit + 1);
    // A loop the signal does not end is ended with 1 after a generous while.
    QTimer::singleShot(0, &window, [] { std::raise(SIGTERM); });
    QTimer::singleShot(5000, &window, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    // A quit is no restart.
    QCOMPARE(window.iterations(), FractalAnimation::FirstLimit + 1);
}

QTEST_MAIN(TestSignalActions)
#include "tst_signalactions.moc"
