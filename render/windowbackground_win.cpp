// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/windowbackground.h"

bool WindowBackground::makeBlack(quintptr window)
{
    // The background brush belongs to the window class, which Qt shares
    // among all its windows: the view paints black itself.
    Q_UNUSED(window)
    return false;
}
