#include "tools/toolcommandline.h"

#include <QCoreApplication>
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
