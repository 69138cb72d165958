// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "dialogs/qtdialogframe.h"

class QString;

// The modal About dialog the settings dialog opens: the application name, a
// credit line and one link that opens in the desktop's web browser. The
// credit and the link are product data fixed when the build is configured.
class QtAbout : public QtDialogFrame
{
    Q_OBJECT

public:
    explicit QtAbout(QWidget *parent = nullptr);

    // "Written by " + title + " " + author, or without the title when it is
    // empty, so a collective author does not read "Dr. the ... authors".
    // Plain text: the label shows it as it stands.
    static QString creditText(const QString &title, const QString &author);
    // One anchor element; the target and the caption are escaped, so neither
    // can add markup or leave the href attribute.
    static QString linkText(const QString &url, const QString &caption);
};
