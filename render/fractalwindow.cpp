// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/fractalwindow.h"

#include "render/displaychoice.h"
#include "render/fractalview.h"
#include "render/windowbackground.h"

FractalWindow::FractalWindow(QWidget *parent)
    : QWidget(parent)
{
    // The window itself shows nothing but its view, which covers it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_view = DisplayChoice::createView(this);
}

void FractalWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->widget()->setGeometry(rect());
}

void FractalWindow::makeBlackUnderneath()
{
    m_view->setBlackUnderneath(WindowBackground::makeBlack(winId()));
}
