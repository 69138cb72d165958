// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

class QWidget;

// Whether the window system holds a widget's native window. Qt reports no
// failure to make one: on X11 the server's refusal (a window of no size, or
// of one beyond what X allows, from an absurd QT_SCALE_FACTOR) comes back
// only as an error among the events, and the program would run on with
// nothing on the screen and no window a key could reach.
class NativeWindow
{
public:
    // Makes the native window if it is not made yet; true when it exists.
    static bool isMade(QWidget *widget);
};
