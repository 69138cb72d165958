// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// previewhost.exe: stands in for the preview pane of the Windows settings page.
//
//   previewhost.exe WIDTH HEIGHT [X Y]
//
// Shows a framed top-level window whose client area is WIDTH x HEIGHT pixels,
// its frame at (X, Y) on the screen (default 40, 30), filled with magenta, and
// prints its HWND in decimal. Then it obeys one command a line on stdin,
// answering each with one line once it is carried out:
//   where    -> "X Y WIDTH HEIGHT" of the client area, in screen coordinates
//   hide     -> hides the window, "hidden"
//   show     -> shows it again, "shown"
//   destroy  -> destroys it, "destroyed"
//   quit, or the end of stdin, ends the program.
// Build: x86_64-w64-mingw32-g++-posix -static -O2 -o previewhost.exe previewhost.cpp -lgdi32

#include "../hostplacement.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// A command line, handed from the reading thread to the window's thread.
constexpr UINT CommandMessage = WM_APP + 1;

HWND host = nullptr;
int clientWidth = 0;
int clientHeight = 0;

void answer(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void carryOut(const std::string &command)
{
    if (command == "where") {
        POINT origin = {0, 0};
        if (!IsWindow(host) || !ClientToScreen(host, &origin)) {
            answer("gone");
            return;
        }
        answer(std::to_string(origin.x) + ' ' + std::to_string(origin.y) + ' ' + std::to_string(clientWidth)
               + ' ' + std::to_string(clientHeight));
    } else if (command == "hide") {
        ShowWindow(host, SW_HIDE);
        answer("hidden");
    } else if (command == "show") {
        ShowWindow(host, SW_SHOWNOACTIVATE);
        answer("shown");
    } else if (command == "destroy") {
        DestroyWindow(host);
        answer("destroyed");
    } else {
        answer("unknown command: " + command);
    }
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Closing the window by hand hides nothing the tests did not ask for.
    if (message == WM_CLOSE)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Reads stdin on its own thread, so that the window's thread keeps serving
// its messages (and the embedded window's) while no command comes.
void readCommands(DWORD windowThread)
{
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        line[std::strcspn(line, "\r\n")] = '\0';
        if (std::strcmp(line, "quit") == 0)
            break;
        PostThreadMessageW(windowThread, CommandMessage, 0, reinterpret_cast<LPARAM>(new std::string(line)));
    }
    PostThreadMessageW(windowThread, WM_QUIT, 0, 0);
}

} // namespace

int main(int argc, char *argv[])
{
    HostPlacement placement;
    if (!parseHostPlacement(argc, argv, "previewhost.exe", &placement))
        return 2;
    clientWidth = placement.width;
    clientHeight = placement.height;
    const int x = placement.x;
    const int y = placement.y;

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VorlunaPreviewHost";
    windowClass.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    if (!RegisterClassW(&windowClass))
        return 1;
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN | WS_VISIBLE;
    RECT frame = {0, 0, clientWidth, clientHeight};
    AdjustWindowRect(&frame, style, FALSE);
    host = CreateWindowExW(0, windowClass.lpszClassName, L"previewhost", style, x, y, frame.right - frame.left,
                           frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (!host)
        return 1;
    UpdateWindow(host);
    answer(std::to_string(reinterpret_cast<std::uintptr_t>(host)));

    // The window exists, so this thread has a message queue to post into.
    std::thread reader(readCommands, GetCurrentThreadId());
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!message.hwnd && message.message == CommandMessage) {
            const std::string *command = reinterpret_cast<const std::string *>(message.lParam);
            carryOut(*command);
            delete command;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    reader.join();
    if (IsWindow(host))
        DestroyWindow(host);
    return 0;
}
