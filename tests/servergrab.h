// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

// Holds the X server for a connection of the test's own (GrabServer): every
// other connection's requests, Qt's among them, wait until the grab ends, so
// a test can keep the server "behind" the program for as long as it likes.
// Code that waits for the server meanwhile would hang the test: a watchdog
// ends the grab after a few seconds, so that the test fails instead.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <xcb/xcb.h>

class ServerGrab
{
public:
    explicit ServerGrab(std::chrono::milliseconds watchdog = std::chrono::seconds(3))
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_grab_server(m_connection);
        // In force once the server has answered what follows it.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        m_held = true;
        m_watchdog = std::thread([this, watchdog] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_wake.wait_for(lock, watchdog, [this] { return m_ending; })) {
                m_expired = true;
                ungrab();
            }
        });
    }

    ~ServerGrab()
    {
        release();
        xcb_disconnect(m_connection);
    }

    ServerGrab(const ServerGrab &) = delete;
    ServerGrab &operator=(const ServerGrab &) = delete;

    bool isHeld() const { return m_held; }

    // Ends the grab; false when the watchdog had ended it already.
    bool release()
    {
        if (!m_watchdog.joinable())
            return !m_expired;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_ending = true;
            if (!m_expired)
                ungrab();
        }
        m_wake.notify_all();
        m_watchdog.join();
        return !m_expired;
    }

private:
    void ungrab()
    {
        xcb_ungrab_server(m_connection);
        xcb_flush(m_connection);
        m_held = false;
    }

    xcb_connection_t *m_connection;
    std::atomic<bool> m_held{false}; // read without the lock
    bool m_ending = false;
    bool m_expired = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_watchdog;
};
