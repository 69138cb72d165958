// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/largebuffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The system's page size (4 KiB, 16 KiB or 64 KiB, by processor and
// kernel); 0 when it is not a power of two that divides a huge page.
std::size_t pageSize()
{
    static const std::size_t page = [] {
        const long bytes = sysconf(_SC_PAGESIZE);
        const auto size = std::size_t(bytes > 0 ? bytes : 0);
        return size > 0 && (size & (size - 1)) == 0 && LargeBuffer::HugePage % size == 0 ? size : 0;
    }();
    return page;
}

} // namespace

void *LargeBuffer::mapHuge(std::size_t bytes, void **mapping, std::size_t *mappedBytes)
{
    const std::size_t page = pageSize();
    if (page == 0)
        return nullptr;
    // Map a huge page more than needed, then unmap the ends so that the
    // rest starts on a huge-page boundary.
    const std::size_t length = (bytes + page - 1) / page * page;
    if (length > SIZE_MAX - HugePage)
        throw std::bad_alloc();
    const std::size_t mapped = length + HugePage;
    void *raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
    // An end that stays mapped stays part of the mapping, so that the
    // release unmaps it.
    std::uintptr_t begin = start;
    std::uintptr_t end = start + mapped;
    if (aligned > start && munmap(raw, aligned - start) == 0)
        begin = aligned;
    const std::uintptr_t tail = aligned + length;
    if (end > tail && munmap(reinterpret_cast<void *>(tail), end - tail) == 0)
        end = tail;
    *mapping = reinterpret_cast<void *>(begin);
    *mappedBytes = end - begin;
    void *data = reinterpret_cast<void *>(aligned);
    // Advice only: without transparent huge pages this fails and changes nothing.
    madvise(data, length, MADV_HUGEPAGE);
    return data;
}

void LargeBuffer::unmapHuge(void *mapping, std::size_t mappedBytes) noexcept
{
    munmap(mapping, mappedBytes);
}
