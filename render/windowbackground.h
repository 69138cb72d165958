// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QtGlobal>

// The native window's own background, which the window system shows the
// moment the window is mapped and wherever it is exposed, before and without
// any drawing of the program's. Qt's X11 windows have none (the screen's old
// contents stay until Qt has drawn): the saver's and the preview's windows
// get black, so they cover the screen at once, at no cost to the program.
class WindowBackground
{
public:
    // Gives the native window (QWidget::winId()) a black background; true
    // when the platform has done so (X11), false where it cannot (the
    // program then paints black itself).
    static bool makeBlack(quintptr window);
};
