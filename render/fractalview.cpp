// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/fractalview.h"

#include <QWidget>
#include <QtMath>

// Sizes views from the logical DPI: at 96, the minimum is 170 by 96 and the hint 340 by 192.
QSize FractalView::minimumSizeHint(const QWidget *widget)
{
    return QSize(widget->logicalDpiX() * 16 / 9, widget->logicalDpiY());
}

QSize FractalView::sizeHint(const QWidget *widget)
{
    return minimumSizeHint(widget) * 2;
}
