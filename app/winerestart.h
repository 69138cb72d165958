// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <optional>

// The Windows build under Wine: OpenGL there is the host's Mesa, loaded even
// for the raster view (the display choice's probe, and Qt's GPU detection
// through Direct3D 9 on Wine's OpenGL), and Mesa keeps a shader cache in the
// home folder unless MESA_SHADER_CACHE_DISABLE is in the environment of the
// host's side. That environment is fixed when Wine starts a process: one set
// from here reaches the programs Wine runs for the host (a Unix program, such
// as Wine's loader), but not Windows programs started from here. So the
// program runs itself again through Wine's loader, with the variable set.
//
// The copy joins a job that this run made and holds: the job ends the copy
// whenever this run ends, however that comes, and tells this run when the
// copy ends, with whose exit code this run then ends. A copy that finds no
// job ends at once: the run that started it is gone.
class WineRestart
{
public:
    // Before anything else in the run: under Wine, with the variable unset,
    // runs the copy and gives its exit code; in the copy, joins the job, or
    // gives 1 when it is gone. Nothing when the run goes on here: not under
    // Wine, the variable set by the user, or no copy could be started (the
    // cache is then written, as it would be without this).
    static std::optional<int> run();
};
