// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// The user32 host-window layer against the real user32 (Windows, or Wine):
// a host window and an unshown frameless window, as Qt makes it, embedded
// through the handle's decimal text.

#include "preview/hostwindow.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int failures = 0;

void check(bool condition, const std::string &what)
{
    std::printf("%s %s\n", condition ? "ok" : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!condition)
        ++failures;
}

// The handle as the command line carries it: decimal text read as a 32-bit
// unsigned number and widened with zero extension; other text gives 0.
HostWindow::Handle fromText(const std::string &text)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    return value > 0xffffffffull ? 0 : HostWindow::Handle(std::uint32_t(value));
}

std::string toText(HWND window)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// A top-level window whose client area is width x height.
HWND createWindow(DWORD style, int width, int height)
{
    RECT frame = {0, 0, width, height};
    AdjustWindowRect(&frame, style, FALSE);
    return CreateWindowExW(0, L"VorlunaLayerTest", L"layer test", style, 20, 20, frame.right - frame.left,
                           frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void processMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// What Qt creates for an unshown frameless top-level widget.
HWND createChild()
{
    return createWindow(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 30, 40);
}

void checkBadHandle(const std::string &label, const std::string &text)
{
    const HostWindow host(fromText(text));
    const HWND child = createChild();
    check(!host.embed(reinterpret_cast<HostWindow::Handle>(child)), label + ": nothing to embed into");
    check(GetAncestor(child, GA_PARENT) == GetDesktopWindow(), label + ": the window stays top-level");
    HostWindow::Size size{3, 4};
    check(!host.clientSize(&size) && size.width == 3 && size.height == 4, label + ": no size");
    check(!host.isVisible(), label + ": not visible");
    DestroyWindow(child);
}

} // namespace

int main()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VorlunaLayerTest";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    if (!RegisterClassW(&windowClass)) {
        std::printf("FAIL cannot register the window class\n");
        return 1;
    }

    // A framed host: its client area, not its window, is what must be filled.
    const HWND hostWindow = createWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 152, 112);
    const HWND child = createChild();
    processMessages();
    check(hostWindow && child, "windows created");

    // 64-bit Windows keeps window handles within 32 bits, which the decimal
    // text of the command line relies on.
    const HostWindow host(fromText(toText(hostWindow)));
    check(host.handle() == reinterpret_cast<HostWindow::Handle>(hostWindow),
          "the decimal text " + toText(hostWindow) + " names the host");
    check(host.isVisible(), "the host is visible");

    check(host.embed(reinterpret_cast<HostWindow::Handle>(child)), "embedded");
    // GetParent() names the owner of a WS_POPUP window; the parent proper is the ancestor.
    check(GetAncestor(child, GA_PARENT) == hostWindow, "the host is the window's parent");
    HostWindow::Size size;
    check(host.clientSize(&size), "the host's size is read");
    check(size.width == 152 && size.height == 112,
          "the client size is 152x112: " + std::to_string(size.width) + "x" + std::to_string(size.height));
    ShowWindow(child, SW_SHOWNOACTIVATE);
    processMessages();
    check(IsWindowVisible(child) != FALSE, "the embedded window shows");

    ShowWindow(hostWindow, SW_HIDE);
    processMessages();
    check(!host.isVisible(), "a hidden host is not visible");
    ShowWindow(hostWindow, SW_SHOWNOACTIVATE);
    processMessages();
    check(host.isVisible(), "shown again, it is visible");

    // A pane inside the settings dialog: minimising or hiding the dialog
    // leaves the pane's own WS_VISIBLE, and the view goes on.
    const HWND dialog = createWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 160);
    const HWND pane = CreateWindowExW(0, L"VorlunaLayerTest", L"pane", WS_CHILD | WS_VISIBLE, 10, 10, 152, 112,
                                      dialog, nullptr, GetModuleHandleW(nullptr), nullptr);
    processMessages();
    const HostWindow paneHost(fromText(toText(pane)));
    check(paneHost.isVisible(), "a pane in a shown dialog is visible");
    ShowWindow(dialog, SW_MINIMIZE);
    processMessages();
    check(paneHost.isVisible(), "a pane in a minimised dialog is visible");
    ShowWindow(dialog, SW_HIDE);
    processMessages();
    check(IsWindowVisible(pane) == FALSE && paneHost.isVisible(), "a pane in a hidden dialog is visible");
    ShowWindow(pane, SW_HIDE);
    processMessages();
    check(!paneHost.isVisible(), "a hidden pane in a hidden dialog is not visible");
    DestroyWindow(dialog);
    processMessages();
    check(!paneHost.isVisible(), "a pane destroyed with its dialog is not visible");

    DestroyWindow(hostWindow);
    processMessages();
    check(!host.isVisible(), "a destroyed host is not visible");
    check(!host.clientSize(&size), "a destroyed host has no size");

    checkBadHandle("0", "0");
    checkBadHandle("empty text", "");
    checkBadHandle("not a number", "abc");
    checkBadHandle("above 32 bits", "4294967296");
    checkBadHandle("largest 32-bit", "4294967295");
    checkBadHandle("destroyed host", toText(hostWindow));

    // The desktop window exists and is always visible, yet it is no host: a
    // view inside it would cover the screen with nothing to end it.
    const HostWindow desktop(reinterpret_cast<HostWindow::Handle>(GetDesktopWindow()));
    const HWND loose = createChild();
    check(desktop.isVisible(), "the desktop window is visible");
    check(!desktop.embed(reinterpret_cast<HostWindow::Handle>(loose)), "the desktop window: nothing to embed into");
    DestroyWindow(loose);

    std::printf("%s\n", failures ? "FAILED" : "PASSED");
    return failures ? 1 : 0;
}
