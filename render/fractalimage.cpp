#include "render/fractalimage.h"

#include "render/qtpalette.h"

#include <QColor>
#include <cmath>

namespace {

constexpr double EscapeRadiusSquared = 65536.0;

bool inBulbOrCardioid(double cr, double ci2)
{
    const double b = cr + 1.0;
    if (b * b + ci2 <= 0.0625)
        return true;
    const double d = cr - 0.25;
    const double q = d * d + ci2;
    const double p = std::sqrt(q);
    return cr <= p - 2.0 * p * p + 0.25;
}

} // namespace

int FractalImage::escapeCount(double cr, double ci, int limit)
{
    if (inBulbOrCardioid(cr, ci * ci))
        return 0;
    int k = 1;
    double zr = 0.0;
    double zi = 0.0;
    while (k < limit) {
        const double nzi = 2.0 * zr * zi + ci;
        const double nzr = zr * zr - zi * zi + cr;
        if (!(nzr * nzr + nzi * nzi <= EscapeRadiusSquared))
            break;
        ++k;
        zr = nzr;
        zi = nzi;
    }
    return k;
}

double FractalImage::realAt(int x, int w)
{
    return x * 3.5 / qMax(w - 1, 1) - 2.5;
}

double FractalImage::imagAt(int y, int h)
{
    return 2.0 * y / qMax(h - 1, 1) - 1.0;
}

QVector<QRgb> FractalImage::colorTable(const QtPalette &palette, int limit)
{
    QVector<QRgb> table(limit + 1);
    table[0] = QColor(Qt::black).rgb();
    for (int k = 1; k <= limit; ++k)
        table[k] = palette.colorAt(k).rgb();
    return table;
}

void FractalImage::renderReference(QImage &image, const QSize &size, int limit, QtPalette &palette)
{
    if (image.size() != size || image.format() != QImage::Format_RGB32)
        image = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
    palette.setSize(limit);
    if (image.isNull())
        return;

    const QVector<QRgb> colors = colorTable(palette, limit);
    const int w = size.width();
    const int h = size.height();
    for (int y = 0; y < h; ++y) {
        const double ci = imagAt(y, h);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = colors[escapeCount(realAt(x, w), ci, limit)];
    }
}
