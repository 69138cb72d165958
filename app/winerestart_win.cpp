// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/winerestart.h"

#include <QByteArray>
#include <QString>

#include <windows.h>

#include <string>
#include <vector>

namespace {

const char mesaVariable[] = "MESA_SHADER_CACHE_DISABLE";
// The name of the starting run's job, for the copy alone.
const char jobVariable[] = "VORLUNA_WINE_JOB";
// How long a copy may take to join: Wine starts a Qt program in 1-2 s.
constexpr DWORD joinTimeout = 30000;

HMODULE ntdll()
{
    return GetModuleHandleW(L"ntdll.dll");
}

bool underWine()
{
    return ntdll() && GetProcAddress(ntdll(), "wine_get_version");
}

// The DOS form of a host path, as Wine's kernel32 gives it (Z:\...).
std::wstring dosPath(const QByteArray &unixPath)
{
    using DosFileName = WCHAR *(CDECL *)(const char *);
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    const auto convert
        = kernel32 ? reinterpret_cast<DosFileName>(
              reinterpret_cast<void (*)()>(GetProcAddress(kernel32, "wine_get_dos_file_name")))
                   : nullptr;
    WCHAR *const converted = convert && !unixPath.isEmpty() ? convert(unixPath.constData()) : nullptr;
    if (!converted)
        return std::wstring();
    std::wstring result(converted);
    HeapFree(GetProcessHeap(), 0, converted);
    return result;
}

std::wstring modulePath()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return std::wstring();
        if (length < path.size())
            return std::wstring(path.data(), length);
        path.resize(path.size() * 2);
    }
}

// The command line after its first argument, the program, as given.
std::wstring argumentsAfterProgram()
{
    const wchar_t *line = GetCommandLineW();
    bool quoted = false;
    for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
        if (*line == L'"')
            quoted = !quoted;
    }
    return std::wstring(line);
}

class Handle
{
public:
    explicit Handle(HANDLE handle = nullptr) : m_handle(handle) {}
    ~Handle()
    {
        if (m_handle)
            CloseHandle(m_handle);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle; }

private:
    HANDLE m_handle;
};

// The copy's side: joins the starting run's job; 1 when it is gone.
std::optional<int> joinStarter(const QString &jobName)
{
    qunsetenv(jobVariable);
    const Handle job(OpenJobObjectW(JOB_OBJECT_ASSIGN_PROCESS, FALSE, jobName.toStdWString().c_str()));
    if (!job || !AssignProcessToJobObject(job.get(), GetCurrentProcess()))
        return 1;
    return std::nullopt;
}

// The starting run's side: the copy's exit code, once it has ended; nothing
// when it could not be started or did not join in time.
std::optional<int> runCopy()
{
    const QString loader = qEnvironmentVariable("WINELOADER");
    const std::wstring program = modulePath();
    const std::wstring dosLoader = dosPath(loader.toUtf8());
    if (program.empty() || dosLoader.empty())
        return std::nullopt;

    const QString jobName = QStringLiteral("Local\\vorluna-wine-%1").arg(GetCurrentProcessId());
    const Handle job(CreateJobObjectW(nullptr, jobName.toStdWString().c_str()));
    const Handle port(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
    if (!job || !port)
        return std::nullopt;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT association = {};
    association.CompletionKey = job.get();
    association.CompletionPort = port.get();
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)
        || !SetInformationJobObject(job.get(), JobObjectAssociateCompletionPortInformation, &association,
                                    sizeof association))
        return std::nullopt;

    // Wine runs a program that is not a Windows one on the host, with this
    // run's environment as its own: the loader, given this program.
    qputenv(mesaVariable, "true");
    qputenv(jobVariable, jobName.toLatin1());
    const std::wstring line = L"\"" + loader.toStdWString() + L"\" \"" + program + L"\"" + argumentsAfterProgram();
    std::vector<wchar_t> commandLine(line.c_str(), line.c_str() + line.size() + 1);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    const bool created = CreateProcessW(dosLoader.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &started);
    qunsetenv(jobVariable);
    qunsetenv(mesaVariable);
    // A program of the host's gives no handles; these close any there are.
    const Handle thread(started.hThread);
    const Handle process(started.hProcess);
    if (!created)
        return std::nullopt;

    HANDLE opened = nullptr;
    DWORD message = 0;
    ULONG_PTR key = 0;
    LPOVERLAPPED value = nullptr;
    while (!opened) {
        if (!GetQueuedCompletionStatus(port.get(), &message, &key, &value, joinTimeout))
            return std::nullopt; // the job, and with it its name, ends here
        if (message == JOB_OBJECT_MSG_NEW_PROCESS)
            opened = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                 DWORD(reinterpret_cast<ULONG_PTR>(value)));
        if (!opened && (message == JOB_OBJECT_MSG_NEW_PROCESS || message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO))
            return 1; // it ended before it could be waited for
    }
    const Handle copy(opened);
    WaitForSingleObject(copy.get(), INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(copy.get(), &code);
    return int(code);
}

} // namespace

std::optional<int> WineRestart::run()
{
    if (!underWine())
        return std::nullopt;
    const QString jobName = qEnvironmentVariable(jobVariable);
    if (!jobName.isEmpty())
        return joinStarter(jobName);
    if (qEnvironmentVariableIsSet(mesaVariable))
        return std::nullopt;
    return runCopy();
}
