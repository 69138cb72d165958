// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "dialogs/qtabout.h"

#include "dialogs/aboutdata.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

QtAbout::QtAbout(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(tr("About"));

    auto *group = new QGroupBox(QLatin1Char(' ') + QCoreApplication::applicationName() + QLatin1Char(' '), this);

    auto *credit = new QLabel(group);
    // A configured name is shown as written; QLabel would otherwise guess
    // rich text from a name that merely looks like markup.
    credit->setTextFormat(Qt::PlainText);
    credit->setText(creditText(QString::fromUtf8(AboutData::AuthorTitle), QString::fromUtf8(AboutData::Author)));
    QFont bold = credit->font();
    bold.setWeight(QFont::Bold);
    credit->setFont(bold);

    auto *link = new QLabel(group);
    link->setText(linkText(QString::fromUtf8(AboutData::Url), QString::fromUtf8(AboutData::LinkCaption)));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    link->setOpenExternalLinks(true);

    auto *groupGrid = new QGridLayout(group);
    groupGrid->addWidget(credit, 0, 0, Qt::AlignCenter);
    groupGrid->addWidget(link, 1, 0, Qt::AlignCenter);

    auto *buttons = new QDialogButtonBox(Qt::Horizontal, this);
    buttons->addButton(QDialogButtonBox::Ok);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);

    auto *grid = new QGridLayout(this);
    grid->addWidget(group);
    grid->addWidget(buttons);

    adjustSize();
    setFixedSize(size());
}

QString QtAbout::creditText(const QString &title, const QString &author)
{
    if (title.isEmpty())
        return QStringLiteral("Written by ") + author;
    return QStringLiteral("Written by ") + title + QLatin1Char(' ') + author;
}

QString QtAbout::linkText(const QString &url, const QString &caption)
{
    // toHtmlEscaped() also escapes '"', which keeps the target inside the
    // double-quoted attribute.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), caption.toHtmlEscaped());
}
