// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "render/serverfence.h"

// Qt's Windows backing store draws into the window synchronously: the
// system is never behind the program.
ServerFence::ServerFence() = default;

ServerFence::~ServerFence() = default;

void ServerFence::mark()
{
}

bool ServerFence::hasPassed()
{
    return true;
}

void ServerFence::release()
{
}
