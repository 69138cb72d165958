// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/largebuffer.h"

#include <cstdint>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {
constexpr std::size_t CacheLine = 64;
}

LargeBuffer::LargeBuffer(std::size_t bytes)
    : m_size(bytes)
{
    if (bytes == 0)
        return;
#ifdef __linux__
    if (bytes >= HugePage) {
        // Map a huge page more than needed, then unmap the ends so that the
        // rest starts on a huge-page boundary.
        const std::size_t page = 4096;
        const std::size_t length = (bytes + page - 1) / page * page;
        if (length > SIZE_MAX - HugePage)
            throw std::bad_alloc();
        const std::size_t mapped = length + HugePage;
        void *raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
        if (aligned > start)
            munmap(raw, aligned - start);
        const std::size_t tail = mapped - (aligned - start) - length;
        if (tail > 0)
            munmap(reinterpret_cast<void *>(aligned + length), tail);
        m_data = m_mapping = reinterpret_cast<void *>(aligned);
        m_mappedBytes = length;
        // Advice only: without transparent huge pages this fails and changes nothing.
        madvise(m_mapping, m_mappedBytes, MADV_HUGEPAGE);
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
