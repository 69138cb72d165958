// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QFile>

#include <cstddef>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

// Limits this process's address space to what it uses now plus 'headroom'
// bytes, for as long as it lives, so that the next allocation bigger than
// that fails. (Not under AddressSanitizer, whose reservations no limit fits.)
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(std::size_t headroom)
    {
        // A fixed threshold: glibc would otherwise serve big blocks from a
        // heap that keeps freed memory, and the headroom would be more than
        // it says.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        getrlimit(RLIMIT_AS, &m_saved);
        QFile statm(QStringLiteral("/proc/self/statm"));
        std::size_t pages = 0;
        if (statm.open(QIODevice::ReadOnly))
            pages = statm.readAll().split(' ').value(0).toULongLong();
        rlimit limit = m_saved;
        limit.rlim_cur = pages * std::size_t(sysconf(_SC_PAGESIZE)) + headroom;
        m_set = pages > 0 && setrlimit(RLIMIT_AS, &limit) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_saved); }
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_saved;
    bool m_set = false;
};
