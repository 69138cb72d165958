// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "dialogs/qtsettings.h"

#include "dialogs/qtabout.h"
#include "render/qtfractal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>

QtSettings::QtSettings(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(tr("Settings"));

    auto *group = new QGroupBox(QLatin1Char(' ') + QCoreApplication::applicationName() + QLatin1Char(' '), this);

    auto *system = new QLabel(tr("On ") + QSysInfo::prettyProductName(), group);
    QFont bold = system->font();
    bold.setWeight(QFont::Bold);
    system->setFont(bold);

    auto *groupGrid = new QGridLayout(group);
    groupGrid->addWidget(system);
    // The layout reparents the view into the group.
    groupGrid->addWidget(new QtFractal(this));

    auto *buttons = new QDialogButtonBox(Qt::Horizontal, this);
    buttons->addButton(QDialogButtonBox::Ok);
    const QIcon okIcon = QApplication::style()->standardIcon(QStyle::SP_DialogOkButton);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setIcon(okIcon);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);

    auto *about = new QPushButton(tr("About..."), buttons);
    about->setIcon(okIcon);
    connect(about, &QPushButton::clicked, this, &QtSettings::showAbout);
    buttons->addButton(about, QDialogButtonBox::NoRole);

    auto *grid = new QGridLayout(this);
    grid->addWidget(group);
    grid->addWidget(buttons);

    adjustSize();
    setFixedSize(size());
}

void QtSettings::showAbout()
{
    // One dialog per click, gone before the next: nothing of it outlives exec().
    auto *about = new QtAbout(this);
    about->exec();
    delete about;
}
