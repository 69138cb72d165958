#pragma once

#include <QImage>
#include <QSize>
#include <QVector>

class QtPalette;

// The escape-time picture of the Mandelbrot set over re [-2.5, 1], im [-1, 1],
// computed on the processor with no GL or widget involved, so the view, the
// frame tool, the tests and the benchmarks all share one implementation.
//
// Row 0 of the image is im = -1; the view shows it at the bottom.
class FractalImage
{
public:
    // Escape count of c at the given limit: 1..limit, where limit means the
    // orbit never left the radius; 0 for points of the main cardioid and the
    // period-2 bulb, which are recognised in closed form and never iterated.
    static int escapeCount(double cr, double ci, int limit);

    // The point of column x (row y) of an image w (h) pixels wide (high).
    // A one-pixel axis maps its only pixel to the low edge of the range.
    static double realAt(int x, int w);
    static double imagAt(int y, int h);

    // The colours of counts 0..limit: 0 is the black interior, 1..limit
    // come from the palette, whose table must already have 'limit' entries.
    static QVector<QRgb> colorTable(const QtPalette &palette, int limit);

    // Computes every pixel from scratch into 'image' (reallocated only when
    // its size or format differs). The palette's table is resized to 'limit'.
    static void renderReference(QImage &image, const QSize &size, int limit, QtPalette &palette);
};
