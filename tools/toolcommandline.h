// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QCommandLineParser>
#include <QString>

#include <functional>

class QIODevice;

// The command line of a build tool: a bad one gets exactly one line on
// stderr (exit code 2) and nothing else.
class ToolCommandLine
{
public:
    ToolCommandLine(const char *tool, const QString &description, int argc, char *argv[]);

    QCommandLineParser &parser() { return m_parser; }

    // Parses the arguments. Returns -1 when the tool should go on, else the
    // exit code to end with: 0 after --help, 2 after a bad command line.
    int parse();

    // Prints "tool: message" on stderr; returns 2.
    int fail(const QString &message) const;

    // Writes the file 'fileName' whole or not at all: 'write' fills a
    // temporary file beside it, which replaces it only once every byte is on
    // disk. A device such as /dev/stdout is written directly. Returns 0, or
    // fail()'s 2 on any error, leaving no partial file behind.
    int writeOutput(const QString &fileName, const std::function<bool(QIODevice &)> &write) const;

private:
    const char *m_tool;
    int m_argc;
    char **m_argv;
    QStringList m_arguments;
    QCommandLineParser m_parser;
};
