// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QDialog>

class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;

// The frame the saver's dialogs share: their contents in a group box titled
// with the application name, above a row of buttons whose OK closes the
// dialog, and a fixed size, the one the contents take. A subclass's
// constructor fills the group, adds the buttons, then fixes the size; in that
// order, which is also the order of the focus chain.
class QtDialogFrame : public QDialog
{
    Q_OBJECT

protected:
    QtDialogFrame(const QString &title, Qt::WindowFlags flags, QWidget *parent);

    // The group, parent of the dialog's contents, and its grid, which lays them out.
    QGroupBox *group() const { return m_group; }
    QGridLayout *groupLayout() const { return m_groupLayout; }
    // A new label in the group, its text in bold: the dialog's first line.
    QLabel *boldLabel(const QString &text, Qt::TextFormat format = Qt::AutoText);
    // The row of buttons below the group, with OK; the dialog may add more.
    QDialogButtonBox *addButtons();
    // Lays out the group and the buttons and fixes the dialog at its size.
    void fixSize();

private:
    QGroupBox *m_group;
    QGridLayout *m_groupLayout;
    QDialogButtonBox *m_buttons = nullptr;
};
