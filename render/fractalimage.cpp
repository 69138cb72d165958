#include "render/fractalimage.h"

#include "render/qtpalette.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// One step z <- z^2 + c; false, leaving z as it was, when the new z is outside
// the radius. Both renderers go through here so their counts agree bit for bit.
inline bool stepInside(double &zr, double &zi, double cr, double ci)
{
    const double nzi = 2.0 * zr * zi + ci;
    const double nzr = zr * zr - zi * zi + cr;
    if (!(nzr * nzr + nzi * nzi <= EscapeRadiusSquared))
        return false;
    zr = nzr;
    zi = nzi;
    return true;
}

} // namespace

struct FractalImage::Orbit
{
    double zr;
    double zi;
    quint16 x;
    quint16 y;
};

FractalImage::FractalImage() = default;
FractalImage::~FractalImage() = default;

int FractalImage::escapeCount(double cr, double ci, int limit)
{
    if (inBulbOrCardioid(cr, ci * ci))
        return 0;
    int k = 1;
    double zr = 0.0;
    double zi = 0.0;
    while (k < limit && stepInside(zr, zi, cr, ci))
        ++k;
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

void FractalImage::renderReference(QImage &image, const QSize &size, int limit, const QtPalette &palette)
{
    if (image.size() != size || image.format() != QImage::Format_RGB32)
        image = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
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

const QImage &FractalImage::render(const QSize &size, int limit, const QtPalette &palette)
{
    if (size != m_size)
        restart(size);
    limit = qBound(0, limit, MaxLimit);
    if (m_image.isNull())
        return m_image;

    // Limit L needs the outcome of steps 1..L-1. Later passes run a few
    // steps ahead: one pass over the orbits that takes each of them several
    // steps moves a quarter of the memory of one pass per step, and the
    // counts already known beyond the limit colour as the limit.
    const int steps = qMax(limit - 1, 0);
    if (m_steps < 0)
        firstPass(steps);
    else if (steps > m_steps)
        iterateTo(qMin(steps + StepsAhead, MaxLimit - 1));
    colorize(limit, palette);
    return m_image;
}

int FractalImage::countAt(int x, int y, int limit) const
{
    const int escape = m_escape.at(std::size_t(y) * std::size_t(m_size.width()) + std::size_t(x));
    return qMin(escape, limit);
}

std::size_t FractalImage::stateBytes() const
{
    return m_escape.capacity() * sizeof(quint16) + (m_real.capacity() + m_imag.capacity()) * sizeof(double)
        + m_blocks.size() * BlockSize * sizeof(Orbit) + m_blocks.capacity() * sizeof(m_blocks[0]);
}

void FractalImage::restart(const QSize &size)
{
    m_size = size;
    m_steps = -1;
    m_pendingCount = 0;
    if (size.isEmpty()) {
        m_image = QImage();
        decltype(m_blocks)().swap(m_blocks);
        decltype(m_escape)().swap(m_escape);
        decltype(m_pixels)().swap(m_pixels);
        decltype(m_real)().swap(m_real);
        decltype(m_imag)().swap(m_imag);
        return;
    }
    const int w = size.width();
    const int h = size.height();
    const std::size_t pixels = std::size_t(w) * std::size_t(h);
    // A resize keeps buffers that are big enough and not far too big, so the
    // first frame at the new size works in memory that is already mapped.
    const auto fits = [pixels](std::size_t held) { return held >= pixels && held <= 2 * pixels; };
    if (!fits(m_escape.size()))
        decltype(m_escape)(pixels).swap(m_escape);
    if (!fits(m_pixels.size()))
        decltype(m_pixels)(pixels).swap(m_pixels);
    m_image = QImage(reinterpret_cast<uchar *>(m_pixels.data()), w, h, w * int(sizeof(QRgb)), QImage::Format_RGB32);
    m_real.resize(std::size_t(w));
    m_imag.resize(std::size_t(h));
    for (int x = 0; x < w; ++x)
        m_real[std::size_t(x)] = realAt(x, w);
    for (int y = 0; y < h; ++y)
        m_imag[std::size_t(y)] = imagAt(y, h);
}

inline FractalImage::Orbit &FractalImage::orbitAt(std::size_t i)
{
    return m_blocks[i >> BlockShift][i & (BlockSize - 1)];
}

inline void FractalImage::appendOrbit(const Orbit &orbit)
{
    if ((m_pendingCount >> BlockShift) == m_blocks.size())
        m_blocks.emplace_back(new Orbit[BlockSize]);
    orbitAt(m_pendingCount++) = orbit;
}

void FractalImage::firstPass(int steps)
{
    const int w = m_size.width();
    const int h = m_size.height();
    quint16 *escape = m_escape.data();
    for (int y = 0; y < h; ++y) {
        const double ci = m_imag[std::size_t(y)];
        const double ci2 = ci * ci;
        for (int x = 0; x < w; ++x, ++escape) {
            const double cr = m_real[std::size_t(x)];
            if (inBulbOrCardioid(cr, ci2)) {
                *escape = 0;
                continue;
            }
            double zr = 0.0;
            double zi = 0.0;
            int k = 1;
            while (k <= steps && stepInside(zr, zi, cr, ci))
                ++k;
            *escape = quint16(k);
            if (k > steps)
                appendOrbit(Orbit{zr, zi, quint16(x), quint16(y)});
        }
    }
    // Blocks kept from the previous size are reused above; the rest go.
    m_blocks.resize((m_pendingCount + BlockSize - 1) >> BlockShift);
    m_steps = steps;
}

void FractalImage::iterateTo(int steps)
{
    const std::size_t w = std::size_t(m_size.width());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_pendingCount; ++i) {
        Orbit orbit = orbitAt(i);
        const double cr = m_real[orbit.x];
        const double ci = m_imag[orbit.y];
        int k = m_steps + 1;
        while (k <= steps && stepInside(orbit.zr, orbit.zi, cr, ci))
            ++k;
        m_escape[orbit.y * w + orbit.x] = quint16(k);
        if (k > steps)
            orbitAt(kept++) = orbit;
    }
    m_pendingCount = kept;
    m_blocks.resize((kept + BlockSize - 1) >> BlockShift);
    m_steps = steps;
}

void FractalImage::colorize(int limit, const QtPalette &palette)
{
    // Stored values run up to m_steps + 1; every value from the limit up shows
    // the limit's colour, so the lookup needs no clamp (and no branch).
    const QVector<QRgb> table = colorTable(palette, limit);
    m_colors.assign(std::size_t(qMax(m_steps + 2, limit + 1)), table.at(limit));
    std::copy(table.cbegin(), table.cend(), m_colors.begin());
    const QRgb *colors = m_colors.data();
    const quint16 *escape = m_escape.data();
    // The image wraps m_pixels row after row with no padding: one run.
    QRgb *out = m_pixels.data();
    const std::size_t count = std::size_t(m_size.width()) * std::size_t(m_size.height());
    std::size_t i = 0;
#ifdef __SSE2__
    // The whole image is rewritten, so its old contents need not be read into
    // the cache first: streaming stores skip that read, about a third of
    // the pass's memory traffic.
    for (; i < count && (reinterpret_cast<std::uintptr_t>(out + i) & 15) != 0; ++i)
        out[i] = colors[escape[i]];
    for (; i + 4 <= count; i += 4) {
        const __m128i four = _mm_setr_epi32(int(colors[escape[i]]), int(colors[escape[i + 1]]),
                                            int(colors[escape[i + 2]]), int(colors[escape[i + 3]]));
        _mm_stream_si128(reinterpret_cast<__m128i *>(out + i), four);
    }
    _mm_sfence();
#endif
    for (; i < count; ++i)
        out[i] = colors[escape[i]];
}
