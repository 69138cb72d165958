// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "tools/toolcommandline.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <csignal>
#include <cstdio>

ToolCommandLine::ToolCommandLine(const char *tool, const QString &description, int argc, char *argv[])
    : m_tool(tool)
    , m_argc(argc)
    , m_argv(argv)
{
    for (int i = 0; i < argc; ++i)
        m_arguments << QString::fromLocal8Bit(argv[i]);
    m_parser.setApplicationDescription(description);
    m_parser.addHelpOption();
}

int ToolCommandLine::parse()
{
    if (!m_parser.parse(m_arguments))
        return fail(m_parser.errorText());
    if (m_parser.isSet(QStringLiteral("help"))) {
        // The help text names the program from QCoreApplication's arguments;
        // without an application object Qt would index an empty list.
        const QCoreApplication application(m_argc, m_argv);
        std::fputs(qPrintable(m_parser.helpText()), stdout);
        return 0;
    }
    if (!m_parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'").arg(m_parser.positionalArguments().first()));
    return -1;
}

int ToolCommandLine::fail(const QString &message) const
{
    std::fprintf(stderr, "%s: %s\n", m_tool, qPrintable(message));
    return 2;
}

int ToolCommandLine::writeOutput(const QString &fileName, const std::function<bool(QIODevice &)> &write) const
{
#ifdef SIGXFSZ
    // Past the file-size limit (ulimit -f) a write must fail and be reported,
    // not kill the tool with its temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    const auto failure = [&](const QFileDevice &file) {
        // A short write (a full disk, a file-size limit) sets no errno, and
        // Qt then has no better words for it than these.
        QString reason = file.errorString();
        if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
            reason = QStringLiteral("the file system took only part of it (disk full or file too large)");
        return fail(QStringLiteral("cannot write '%1': %2").arg(fileName, reason));
    };
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        // There is no replacing a device or a pipe, and a temporary file
        // beside it would land in /dev.
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.flush())
            return failure(file);
        return 0;
    }
    // commit() flushes the last buffered bytes itself but overlooks an error
    // there (a full disk, a file-size limit) and keeps a short file: so they
    // are flushed, and checked, first. Without commit() the file is discarded.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.flush() || !file.commit())
        return failure(file);
    return 0;
}
