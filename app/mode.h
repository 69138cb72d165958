#pragma once

class QStringList;

// The screen-saver host's command line: "/s" runs the saver, "/p HANDLE" the
// preview, anything else (including "/c" and no argument) the settings dialog.
enum class Mode { Saver, Preview, Settings };

// Chooses the mode from the application's argument list (entry 0 is the
// program). Only the second character of the first argument counts.
Mode modeFromArguments(const QStringList &arguments);
