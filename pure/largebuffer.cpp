// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/largebuffer.h"

#include <new>
#include <utility>

namespace {
constexpr std::size_t CacheLine = 64;
} // namespace

LargeBuffer::LargeBuffer(std::size_t bytes)
    : m_size(bytes)
{
    if (bytes == 0)
        return;
    // A null result falls through to operator new with m_mapping still null, which is how
    // release() tells the two kinds of storage apart.
    if (bytes >= HugePage) {
        m_data = mapHuge(bytes, &m_mapping, &m_mappedBytes);
        if (m_data != nullptr)
            return;
    }
    m_data = ::operator new(bytes, std::align_val_t(CacheLine));
}

LargeBuffer::~LargeBuffer()
{
    release();
}

// The source ends up empty with size 0, so its destructor frees nothing.
LargeBuffer::LargeBuffer(LargeBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
    , m_mapping(std::exchange(other.m_mapping, nullptr))
    , m_mappedBytes(std::exchange(other.m_mappedBytes, 0))
{
}

LargeBuffer &LargeBuffer::operator=(LargeBuffer &&other) noexcept
{
    // On self-assignment release() would free the very storage to be kept.
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mappedBytes = std::exchange(other.m_mappedBytes, 0);
    }
    return *this;
}

// Leaves m_size and m_mappedBytes stale, so a caller must overwrite them or be destroying the
// object.
void LargeBuffer::release() noexcept
{
    if (m_mapping != nullptr) {
        unmapHuge(m_mapping, m_mappedBytes);
        m_mapping = nullptr;
        m_data = nullptr;
        return;
    }
    // The alignment must match the one given to operator new.
    if (m_data != nullptr)
        ::operator delete(m_data, std::align_val_t(CacheLine));
    m_data = nullptr;
}
