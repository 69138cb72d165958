// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/largebuffer.h"

#include <cstdint>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
constexpr std::size_t CacheLine = 64;

#ifdef __linux__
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
#endif
} // namespace

LargeBuffer::LargeBuffer(std::size_t bytes)
    : m_size(bytes)
{
    if (bytes == 0)
        return;
#ifdef __linux__
    if (const std::size_t page = pageSize(); bytes >= HugePage && page > 0) {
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
        m_mapping = reinterpret_cast<void *>(begin);
        m_mappedBytes = end - begin;
        m_data = reinterpret_cast<void *>(aligned);
        // Advice only: without transparent huge pages this fails and changes nothing.
        madvise(m_data, length, MADV_HUGEPAGE);
        return;
    }
#endif
    m_data = ::operator new(bytes, std::align_val_t(CacheLine));
}

LargeBuffer::~LargeBuffer()
{
    release();
}

LargeBuffer::LargeBuffer(LargeBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_mapping(std::exchange(other.m_mapping, nullptr))
    , m_mappedBytes(std::exchange(other.m_mappedBytes, 0))
{
}

LargeBuffer &LargeBuffer::operator=(LargeBuffer &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mappedBytes = std::exchange(other.m_mappedBytes, 0);
    }
    return *this;
}

void LargeBuffer::release() noexcept
{
#ifdef __linux__
    if (m_mapping != nullptr) {
        munmap(m_mapping, m_mappedBytes);
        m_mapping = nullptr;
        m_data = nullptr;
        return;
    }
#endif
    if (m_data != nullptr)
        ::operator delete(m_data, std::align_val_t(CacheLine));
    m_data = nullptr;
}
