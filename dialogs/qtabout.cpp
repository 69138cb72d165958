// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "dialogs/qtabout.h"

#include "dialogs/aboutdata.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

QtAbout::QtAbout(QWidget *parent)
    : QtDialogFrame(tr("About"), Qt::WindowTitleHint | Qt::WindowSystemMenuHint, parent)
{
    // A configured name is shown as written; QLabel would otherwise guess
    // rich text from a name that merely looks like markup.
    QLabel *credit = boldLabel(creditText(QString::fromUtf8(AboutData::AuthorTitle), QString::fromUtf8(AboutData::Author)),
                               Qt::PlainText);

    auto *link = new QLabel(group());
    link->setText(linkText(QString::fromUtf8(AboutData::Url), QString::fromUtf8(AboutData::LinkCaption)));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    link->setOpenExternalLinks(true);

    groupLayout()->addWidget(credit, 0, 0, Qt::AlignCenter);
    groupLayout()->addWidget(link, 1, 0, Qt::AlignCenter);

    addButtons();
    fixSize();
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
