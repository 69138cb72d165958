// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/nativewindow.h"

#include <QWidget>
#include <QWindow>

#include <windows.h>

bool NativeWindow::isMade(QWidget *widget)
{
    // Qt keeps no platform window where CreateWindowEx failed.
    const WId id = widget->winId();
    const QWindow *window = widget->windowHandle();
    return window != nullptr && window->handle() != nullptr && IsWindow(reinterpret_cast<HWND>(id));
}
