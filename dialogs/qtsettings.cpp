// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "dialogs/qtsettings.h"

#include "dialogs/qtabout.h"
#include "render/displaychoice.h"
#include "render/fractalview.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>

QtSettings::QtSettings(QWidget *parent)
    : QtDialogFrame(tr("Settings"), Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint, parent)
{
    QLabel *system = boldLabel(tr("On ") + QSysInfo::prettyProductName());
    groupLayout()->addWidget(system);
    // The layout reparents the view into the group.
    groupLayout()->addWidget(DisplayChoice::createView(this)->widget());

    QDialogButtonBox *buttons = addButtons();
    auto *about = new QPushButton(tr("About..."), buttons);
    about->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(about, &QPushButton::clicked, this, &QtSettings::showAbout);
    buttons->addButton(about, QDialogButtonBox::NoRole);

    fixSize();
}

void QtSettings::showAbout()
{
    // One dialog per click, gone before the next: nothing of it outlives exec().
    auto *about = new QtAbout(this);
    about->exec();
    delete about;
}
