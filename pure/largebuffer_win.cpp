// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/largebuffer.h"

// Large pages on Windows need a privilege that users do not hold: every
// buffer comes from the heap.
void *LargeBuffer::mapHuge(std::size_t, void **, std::size_t *)
{
    return nullptr;
}

void LargeBuffer::unmapHuge(void *, std::size_t) noexcept
{
}
