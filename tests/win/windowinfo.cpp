// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// windowinfo.exe: what Windows itself says about windows, for the tests of the
// Windows build under Wine, where the X server sees only part of it (child
// windows without an X window of their own, client areas inside frames).
//
//   windowinfo.exe          "screen W H", then each visible top-level window
//   windowinfo.exe HWND     each direct child of the window HWND (decimal)
//
// One line a window: "HWND EXE VISIBLE X Y W H": its handle in decimal, the
// file name of the program that owns it, 1 or 0, the top-left corner of its
// client area (on the screen for top-level windows, in the parent's client
// area for children) and the size of its client area.
// Exit code 0; 2 when HWND is no number or names no window.
// Build: x86_64-w64-mingw32-g++-posix -static -O2 -municode -o windowinfo.exe windowinfo.cpp

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string programOf(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    std::string name = "?";
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return name;
    wchar_t path[MAX_PATH];
    DWORD length = MAX_PATH;
    if (QueryFullProcessImageNameW(process, 0, path, &length)) {
        const wchar_t *base = std::wcsrchr(path, L'\\');
        name.clear();
        for (const wchar_t *c = base ? base + 1 : path; *c; ++c)
            name += *c > 0x20 && *c < 0x7f ? char(*c) : '?';
    }
    CloseHandle(process);
    return name;
}

void print(HWND window, HWND parent)
{
    RECT client = {};
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    if (parent)
        ScreenToClient(parent, &origin);
    std::printf("%llu %s %d %ld %ld %ld %ld\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)),
                programOf(window).c_str(), IsWindowVisible(window) ? 1 : 0, origin.x, origin.y, client.right,
                client.bottom);
}

BOOL CALLBACK printTopLevel(HWND window, LPARAM)
{
    if (IsWindowVisible(window))
        print(window, nullptr);
    return TRUE;
}

BOOL CALLBACK printChild(HWND window, LPARAM parent)
{
    // EnumChildWindows walks all descendants; only the direct children count.
    if (GetAncestor(window, GA_PARENT) == reinterpret_cast<HWND>(parent))
        print(window, reinterpret_cast<HWND>(parent));
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc == 1) {
        std::printf("screen %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        EnumWindows(printTopLevel, 0);
        return 0;
    }
    wchar_t *end = nullptr;
    const unsigned long long handle = argc == 2 ? std::wcstoull(argv[1], &end, 10) : 0;
    const HWND parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
    if (argc != 2 || end == argv[1] || *end != L'\0' || !IsWindow(parent)) {
        std::fputs("usage: windowinfo.exe [HWND]\n", stderr);
        return 2;
    }
    EnumChildWindows(parent, printChild, reinterpret_cast<LPARAM>(parent));
    return 0;
}
