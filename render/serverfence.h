// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

// Tells, without waiting, whether the display server has taken in all the
// drawing this process sent it up to a point. Qt's X11 backing store hands
// its pixels to the X server in shared memory, and before it draws into
// memory the server may still be reading, it waits for the server to catch
// up, with the event loop (input, signals) held all that while; long for a
// large window whose memory is new (docs/design.md has the figures). A view
// that starts a frame only once the fence has passed never waits there.
// Where the server cannot fall behind like that (Windows, Wayland) a fence
// has always passed.
class ServerFence
{
public:
    ServerFence();
    ~ServerFence();
    ServerFence(const ServerFence &) = delete;
    ServerFence &operator=(const ServerFence &) = delete;

    // Sets the fence after everything this process has sent so far, in
    // place of the one before.
    void mark();
    // Whether the server has come as far as the fence (or there is none);
    // never blocks.
    bool hasPassed();

private:
    void release();

    unsigned int m_sequence = 0;
    bool m_pending = false;
};
