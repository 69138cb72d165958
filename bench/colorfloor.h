// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "pure/fractalanimation.h"

#include <QColor>
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

// Colouring every count through a table of the top limit's size into an
// image in use: the least a frame can cost. The buffers are filled once, so
// every pass works in memory already mapped, as the view's frames after its
// first do.
class ColorFloor
{
public:
    explicit ColorFloor(std::size_t pixels)
        : m_counts(pixels)
        , m_table(FractalAnimation::LastLimit + 1)
        , m_image(pixels)
    {
        for (std::size_t i = 0; i < pixels; ++i)
            m_counts[i] = quint16((i * 2654435761u) % m_table.size());
        for (std::size_t i = 0; i < m_table.size(); ++i)
            m_table[i] = qRgb(int(i % 256), int(i * 7 % 256), int(i * 13 % 256));
    }

    void pass()
    {
        const std::size_t pixels = m_counts.size();
        for (std::size_t i = 0; i < pixels; ++i)
            m_image[i] = m_table[m_counts[i]];
        benchmark::DoNotOptimize(m_image.data());
        benchmark::ClobberMemory();
    }

private:
    std::vector<quint16> m_counts;
    std::vector<QRgb> m_table;
    std::vector<QRgb> m_image;
};
