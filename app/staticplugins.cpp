// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// A static Qt has no plugin folder to search: the plugins are linked into the
// executable and registered here, so a lone Vorluna.scr copied into the system
// folder starts without a platforms/ or styles/ folder beside it.
#include <QtPlugin>

Q_IMPORT_PLUGIN(QWindowsIntegrationPlugin)
// The native look for the settings and About dialogs; without it Qt falls
// back to its classic Windows style.
Q_IMPORT_PLUGIN(QWindowsVistaStylePlugin)
