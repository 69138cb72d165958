// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <cstddef>

// Uninitialised storage for large arrays that are written before they are
// read. Nothing touches it on allocation, so each page is first touched by
// its first real write. On Linux, buffers of 2 MiB and more are aligned to
// 2 MiB and marked for transparent huge pages, so a first touch maps 2 MiB at
// once instead of 4 KiB. Throws std::bad_alloc when the memory is not there.
class LargeBuffer
{
public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t bytes);
    ~LargeBuffer();
    LargeBuffer(LargeBuffer &&other) noexcept;
    LargeBuffer &operator=(LargeBuffer &&other) noexcept;
    LargeBuffer(const LargeBuffer &) = delete;
    LargeBuffer &operator=(const LargeBuffer &) = delete;

    void *data() const { return m_data; }
    template<typename T>
    T *as() const { return static_cast<T *>(m_data); }
    std::size_t size() const { return m_size; }

    static constexpr std::size_t HugePage = std::size_t(2) << 20;

private:
    void release() noexcept;
    // The platform's part, one source a platform: storage of 'bytes' (at
    // least HugePage) on a huge-page boundary, marked for huge pages, with
    // the mapping that holds it; null where the platform has none such.
    // Throws std::bad_alloc when the memory is not there.
    static void *mapHuge(std::size_t bytes, void **mapping, std::size_t *mappedBytes);
    static void unmapHuge(void *mapping, std::size_t mappedBytes) noexcept;

    void *m_data = nullptr;
    std::size_t m_size = 0;
    void *m_mapping = nullptr; // non-null: m_data lies in a mapping of m_mappedBytes
    std::size_t m_mappedBytes = 0;
};
