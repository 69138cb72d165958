// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/qtpalette.h"

QtPalette::QtPalette(const QColor &start, const QColor &end, QObject *parent)
    : QObject(parent)
{
    reset(start, end);
}

void QtPalette::setColorAt(qreal position, const QColor &color)
{
    m_stops.insert(position, color);
}

void QtPalette::reset(const QColor &start, const QColor &end)
{
    m_stops.clear();
    m_stops.insert(0.0, start);
    m_stops.insert(1.0, end);
}

void QtPalette::setSize(int n)
{
    m_size = n;
    m_colors.resize(qMax(n, 0));
    if (n <= 0)
        return;

    // The segment is carried forward from entry to entry, so the walk is
    // linear in n plus the number of stops.
    auto next = m_stops.constBegin();
    qreal lowPos = next.key();
    QColor lowColor = next.value();
    ++next;
    qreal highPos = next.key();
    QColor highColor = next.value();
    ++next;

    for (int i = 0; i < n; ++i) {
        // A one-entry table would divide zero by zero; it holds the first stop.
        const double f = n > 1 ? double(i) / double(n - 1) : 0.0;
        while (f > highPos && next != m_stops.constEnd()) {
            lowPos = highPos;
            lowColor = highColor;
            highPos = next.key();
            highColor = next.value();
            ++next;
        }
        const qreal t = (f - lowPos) / (highPos - lowPos);
        m_colors[i] = interpolate(t, lowColor, highColor);
    }
}

QColor QtPalette::colorAt(int index) const
{
    if (uint(index) < uint(m_colors.size()))
        return m_colors.at(index);
    return m_stops.constBegin().value();
}

// Each component in double precision and rounded to 16 bits here, not through
// QColor's setRedF(): Qt 6 takes and scales those in float, which rounds
// entries that fall halfway between two 16-bit levels the other way, and
// every build must give the same picture.
QColor QtPalette::interpolate(qreal t, const QColor &a, const QColor &b) const
{
    const auto mix = [t](quint16 low, quint16 high) {
        const double level = (1 - t) * (low / 65535.0) + t * (high / 65535.0);
        return quint16(level * 65535.0 + 0.5);
    };
    const QRgba64 low = a.rgba64();
    const QRgba64 high = b.rgba64();
    return QColor::fromRgba64(mix(low.red(), high.red()), mix(low.green(), high.green()),
                              mix(low.blue(), high.blue()));
}
