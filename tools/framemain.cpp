// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// vorluna-frame: writes one frame of the animation as PNG (tools/frametool.h).

#include "tools/frametool.h"

int main(int argc, char *argv[])
{
    return FrameTool::run(argc, argv);
}
