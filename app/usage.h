// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QtContainerFwd> // QStringList, a class in Qt 5 and an alias in Qt 6

// The Linux program's short help. A person who types "vorluna --help" in a
// terminal wants the forms of the command line, not the settings dialog (and
// without a display there would be none): --help, -help or -h anywhere on the
// line asks for it, and main prints it before Qt is started. Any other
// argument keeps the screen-saver rule, so "--anything" still opens the
// settings dialog, as on Windows.
bool asksForUsage(const QStringList &arguments);

// The text printed: the command-line forms, one a line, ending in a newline.
const char *usageText();
