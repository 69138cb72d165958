// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

class SignalNotifier;

// What the screen-saver hosts' signals do to the running program. The hosts
// end a saver with SIGTERM and xsecurelock resets it with SIGUSR1: a quit of
// the event loop like any other (exit code 0, and the same end as after
// input: at once for the saver and the preview, the dialog deleted in
// settings mode), within SignalNotifier's deadline even where the loop is
// held, and a new start of every view's cycle.
void connectSignalActions(const SignalNotifier &notifier);

// Starts the animation's cycle over in every view of the program; each view
// keeps its palette.
void restartAllCycles();
