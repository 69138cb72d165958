// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "dialogs/qtdialogframe.h"

// The settings-mode window. The saver has nothing to configure, so it shows
// the application and platform names, a live view of the animation, and
// offers the About dialog; OK (or Escape) closes it.
class QtSettings : public QtDialogFrame
{
    Q_OBJECT

public:
    explicit QtSettings(QWidget *parent = nullptr);

private:
    void showAbout();
};
