// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include <QColor>
#include <QMap>
#include <QObject>
#include <QVector>

// A gradient of colour stops on [0, 1], sampled into a table of evenly spaced
// colours. The table is rebuilt only by setSize(), so it reflects the stops as
// they were at that call.
class QtPalette : public QObject
{
    Q_OBJECT

public:
    explicit QtPalette(const QColor &start, const QColor &end, QObject *parent = nullptr);

    void setColorAt(qreal position, const QColor &color);
    void reset(const QColor &start, const QColor &end);
    void setSize(int n);

    int size() const { return m_size; }
    QColor colorAt(int index) const;
    QColor interpolate(qreal t, const QColor &a, const QColor &b) const;

private:
    int m_size = 0;
    QMap<qreal, QColor> m_stops;
    QVector<QColor> m_colors;
};
