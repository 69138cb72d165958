// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "dialogs/qtdialogframe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

// Builds the group and its grid first, while the outer layout waits for fixSize(), which places
// the group above m_buttons. That pointer is null until addButtons() has run, so addButtons() must
// come before fixSize().
QtDialogFrame::QtDialogFrame(const QString &title, Qt::WindowFlags flags, QWidget *parent)
    : QDialog(parent, flags)
    , m_group(new QGroupBox(QLatin1Char(' ') + QCoreApplication::applicationName() + QLatin1Char(' '), this))
    , m_groupLayout(new QGridLayout(m_group))
{
    setWindowTitle(title);
}

QLabel *QtDialogFrame::boldLabel(const QString &text, Qt::TextFormat format)
{
    auto *label = new QLabel(m_group);
    label->setTextFormat(format);
    label->setText(text);
    // font() gives a read-only reference, so the weight is changed on a copy and set back.
    QFont bold = label->font();
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    return label;
}

QDialogButtonBox *QtDialogFrame::addButtons()
{
    m_buttons = new QDialogButtonBox(Qt::Horizontal, this);
    m_buttons->addButton(QDialogButtonBox::Ok);
    QPushButton *ok = m_buttons->button(QDialogButtonBox::Ok);
    ok->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    // Closing a visible QDialog rejects it, so exec() returns Rejected even after OK.
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    return m_buttons;
}

void QtDialogFrame::fixSize()
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_group);
    grid->addWidget(m_buttons);

    // adjustSize() must come first, since setFixedSize() freezes whatever size() is then; widgets
    // added later cannot enlarge the dialog.
    adjustSize();
    setFixedSize(size());
}
