// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

class QSize;
class QString;
class ToolCommandLine;

// vorluna-frame, all but main(): writes the N-th frame a freshly created view
// of WxH pixels shows, top row of the screen first, stepped by the view's own
// schedule and computed by its own renderer, with no window or GL involved.
// Here rather than in main() so that its exit codes and its whole-or-nothing
// write are unit-tested.
class FrameTool
{
public:
    // Frames wider or higher than this are refused: one already takes about
    // 4 GB, and the renderer would go on to FractalImage::MaxSide.
    static constexpr int MaxSide = 16384;

    // Runs the tool on a command line (argv[0] the program). Returns the exit
    // code: 0 once the file is written whole; 2, after one line on stderr,
    // for anything else, leaving an older file of that name as it was.
    // With --match IMAGE instead of --output, it prints the first frame of
    // FROM to N that IMAGE (top row first) equals pixel for pixel, with 0, or
    // nothing, with 1, when it equals none: the tests' check of a screenshot.
    static int run(int argc, char *argv[]);

private:
    static int match(const ToolCommandLine &commandLine, const QString &imageFile, const QSize &size, int from,
                     int last, const QString &noMemory);
};
