// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/fractalimage.h"

#include "pure/orbitkernels.h"
#include "pure/orbitstep.h"
#include "pure/qtpalette.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

struct FractalImage::OrbitArrays
{
    double *zr;
    double *zi;
    std::uint32_t *xy;
    operator OrbitKernels::Orbits() const { return {zr, zi, xy}; }
};

FractalImage::FractalImage() = default;
FractalImage::~FractalImage() = default;

int FractalImage::escapeCount(double cr, double ci, int limit)
{
    if (OrbitStep::inBulbOrCardioid(cr, ci * ci))
        return 0;
    int k = 1;
    double zr = 0.0;
    double zi = 0.0;
    while (k < limit && OrbitStep::stepInside(zr, zi, cr, ci))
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
    prepare(size, limit, QDeadlineTimer(QDeadlineTimer::Forever));
    if (!m_size.isEmpty()) {
        beginColoring(limit, palette);
        continueColoring(QDeadlineTimer(QDeadlineTimer::Forever));
    }
    return image();
}

QSize FractalImage::computedSize(const QSize &size)
{
    // Past MaxSide the kept orbits could not name their pixels: no picture,
    // like an empty size.
    const bool addressable = size.width() <= MaxSide && size.height() <= MaxSide;
    return addressable && !size.isEmpty() ? size : QSize(0, 0);
}

bool FractalImage::prepare(const QSize &size, int limit, const QDeadlineTimer &deadline)
{
    const QSize wanted = computedSize(size);
    if (wanted != m_size)
        restart(wanted);
    limit = qBound(0, limit, MaxLimit);
    if (m_size.isEmpty())
        return true;

    // Limit L needs the outcome of steps 1..L-1. Every pass runs ahead, by
    // a quarter of the steps and at least StepsAhead: a pass reads and
    // writes every pending orbit however few steps it takes, so a few long
    // passes cost much less than many short ones, and each pixel still takes
    // each of its steps once. Fewer pixels stay pending after more steps (at
    // the start of a cycle, 12 steps leave about two thirds of those 9 steps
    // leave), and the counts already known beyond the limit colour as the
    // limit. A pass under way goes on whatever the limit asked now: what it
    // learns holds for every limit.
    const int steps = qMax(limit - 1, 0);
    try {
        for (;;) {
            if (m_pass == Pass::None) {
                if (m_steps >= 0 && steps <= m_steps)
                    return true;
                beginPass(qMin(steps + qMax(StepsAhead, steps / 4), MaxLimit - 1));
            }
            if (!continuePass(deadline))
                return false;
        }
    } catch (...) {
        // The rows or orbits done so far no longer tell the pending pixels
        // apart: the next call starts the size over from its first pass.
        m_pass = Pass::None;
        m_steps = -1;
        m_pendingCount = 0;
        decltype(m_blocks)().swap(m_blocks);
        throw;
    }
}

int FractalImage::countAt(int x, int y, int limit) const
{
    if (x < 0 || y < 0 || x >= m_size.width() || y >= m_size.height() || m_steps < 0)
        throw std::out_of_range("FractalImage::countAt");
    const int escape = m_escape.as<quint16>()[std::size_t(y) * std::size_t(m_size.width()) + std::size_t(x)];
    return qMin(escape, limit);
}

std::size_t FractalImage::stateBytes() const
{
    const std::size_t blockBytes = blockSize() * (2 * sizeof(double) + sizeof(std::uint32_t));
    return m_escape.size() + (m_real.capacity() + m_imag.capacity()) * sizeof(double)
        + m_blocks.size() * blockBytes + m_blocks.capacity() * sizeof(LargeBuffer);
}

FractalImage::OrbitArrays FractalImage::orbitsAt(std::size_t i) const
{
    const std::size_t size = blockSize();
    auto *zr = m_blocks[i >> m_blockShift].as<double>();
    auto *zi = zr + size;
    auto *xy = reinterpret_cast<std::uint32_t *>(zi + size);
    const std::size_t at = i & (size - 1);
    return {zr + at, zi + at, xy + at};
}

void FractalImage::restart(const QSize &size)
{
    if (size.isEmpty()) {
        m_image = QImage();
        m_pixels = LargeBuffer();
        m_escape = LargeBuffer();
        decltype(m_blocks)().swap(m_blocks);
        decltype(m_real)().swap(m_real);
        decltype(m_imag)().swap(m_imag);
    } else {
        resizeBuffers(size);
    }
    m_size = size;
    m_steps = -1;
    m_pendingCount = 0;
    m_pass = Pass::None;
    m_colorAt = m_colorEnd = 0;
}

void FractalImage::resizeBuffers(const QSize &size)
{
    const int w = size.width();
    const int h = size.height();
    const std::size_t pixels = std::size_t(w) * std::size_t(h);
    // Everything that can throw comes first, so that a failed allocation
    // leaves the previous size's state as it was.
    // A resize keeps buffers that are big enough and not far too big, so the
    // first frame at the new size works in memory that is already mapped.
    const bool keepEscape = fits(m_escape.size(), pixels * sizeof(quint16));
    const bool keepImage = fits(m_pixels.size(), pixels * sizeof(QRgb));
    LargeBuffer escape = keepEscape ? LargeBuffer() : LargeBuffer(pixels * sizeof(quint16));
    LargeBuffer image = keepImage ? LargeBuffer() : LargeBuffer(pixels * sizeof(QRgb));
    std::vector<double> real(std::size_t(w) + OrbitKernels::MaxWidth - 1, realAt(w - 1, w));
    std::vector<double> imag(static_cast<std::size_t>(h));
    QImage wrapper((keepImage ? m_pixels : image).as<uchar>(), w, h, w * int(sizeof(QRgb)), QImage::Format_RGB32);
    for (int x = 0; x < w; ++x)
        real[std::size_t(x)] = realAt(x, w);
    for (int y = 0; y < h; ++y)
        imag[std::size_t(y)] = imagAt(y, h);

    m_image = std::move(wrapper);
    if (!keepImage)
        m_pixels = std::move(image);
    if (!keepEscape)
        m_escape = std::move(escape);
    m_real.swap(real);
    m_imag.swap(imag);
    // Large views take the orbits in blocks of one huge page (and a bit);
    // small ones, such as the preview, in small blocks.
    const int shift = pixels >= (std::size_t(1) << 21) ? LargeBlockShift : SmallBlockShift;
    if (shift != m_blockShift) {
        m_blocks.clear();
        m_blockShift = shift;
    }
}

void FractalImage::appendOrbits(const double *zr, const double *zi, const std::uint32_t *xy, std::size_t n)
{
    const std::size_t size = blockSize();
    const std::size_t blockBytes = size * (2 * sizeof(double) + sizeof(std::uint32_t));
    while (n > 0) {
        if ((m_pendingCount >> m_blockShift) == m_blocks.size())
            m_blocks.emplace_back(blockBytes);
        const OrbitArrays to = orbitsAt(m_pendingCount);
        const std::size_t run = std::min(n, size - (m_pendingCount & (size - 1)));
        std::copy(zr, zr + run, to.zr);
        std::copy(zi, zi + run, to.zi);
        std::copy(xy, xy + run, to.xy);
        zr += run;
        zi += run;
        xy += run;
        n -= run;
        m_pendingCount += run;
    }
}

void FractalImage::beginPass(int steps)
{
    // The pass changes the steps a colouring under way reads, past the end
    // of its colour table too: that colouring ends here.
    m_colorAt = m_colorEnd = 0;
    m_passSteps = steps;
    m_passAt = 0;
    m_passKept = 0;
    if (m_steps < 0) {
        // Short first passes (the start of a cycle) keep no orbits, long ones
        // (a resize late in a cycle) would cost too much to take again.
        m_pass = Pass::First;
        m_passKeeps = steps > DeferredSteps;
        m_orbitsKept = false;
        m_pendingCount = 0;
    } else if (!m_orbitsKept) {
        m_pass = Pass::Collect;
        m_pendingCount = 0;
    } else {
        m_pass = Pass::Iterate;
    }
}

bool FractalImage::continuePass(const QDeadlineTimer &deadline)
{
    bool done = false;
    switch (m_pass) {
    case Pass::First:
        done = firstPass(deadline);
        break;
    case Pass::Collect:
        done = collectOrbits(deadline);
        break;
    case Pass::Iterate:
        done = iterate(deadline);
        break;
    case Pass::None:
        return true;
    }
    if (done) {
        // Blocks kept from the previous size or pass are reused; the rest go.
        if (m_orbitsKept)
            m_blocks.resize((m_pendingCount + blockSize() - 1) >> m_blockShift);
        m_steps = m_passSteps;
        m_pass = Pass::None;
    }
    return done;
}

bool FractalImage::firstPass(const QDeadlineTimer &deadline)
{
    const std::size_t w = std::size_t(m_size.width());
    const std::size_t h = std::size_t(m_size.height());
    const OrbitKernels::Functions &kernels = OrbitKernels::functions();
    const bool keep = m_passKeeps;
    std::vector<double> z(keep ? 2 * w : 0);
    std::vector<std::uint32_t> xy(keep ? w : 0);
    const OrbitKernels::Orbits row = {keep ? z.data() : nullptr, z.data() + z.size() / 2, xy.data()};
    quint16 *escape = m_escape.as<quint16>() + m_passAt * w;
    while (m_passAt < h) {
        const int y = int(m_passAt);
        const std::size_t n = kernels.row(m_real.data(), int(w), m_imag[m_passAt], y, m_passSteps, escape, row);
        if (keep)
            appendOrbits(row.zr, row.zi, row.xy, n);
        else
            m_pendingCount += n;
        ++m_passAt;
        escape += w;
        if (m_passAt < h && deadline.hasExpired())
            return false;
    }
    m_orbitsKept = keep;
    return true;
}

bool FractalImage::collectOrbits(const QDeadlineTimer &deadline)
{
    // Row by row: the pixels still pending (still at the value that marks
    // them after m_steps), from z = 0 up to the pass's steps.
    const std::size_t w = std::size_t(m_size.width());
    const std::size_t h = std::size_t(m_size.height());
    const OrbitKernels::Functions &kernels = OrbitKernels::functions();
    const OrbitKernels::Grid grid = {m_real.data(), m_imag.data(), m_escape.as<quint16>(), w};
    std::vector<double> z(2 * w);
    std::vector<std::uint32_t> xy(w);
    const OrbitKernels::Orbits row = {z.data(), z.data() + w, xy.data()};
    const quint16 pending = quint16(m_steps + 1);
    while (m_passAt < h) {
        const std::size_t y = m_passAt;
        const quint16 *escape = grid.escape + y * w;
        std::size_t n = 0;
        for (std::size_t x = 0; x < w; ++x) {
            if (escape[x] == pending)
                xy[n++] = std::uint32_t(x) | std::uint32_t(y) << 16;
        }
        std::fill(row.zr, row.zr + n, 0.0);
        std::fill(row.zi, row.zi + n, 0.0);
        n = kernels.orbits(row, n, row, grid, 0, m_passSteps);
        appendOrbits(row.zr, row.zi, row.xy, n);
        ++m_passAt;
        if (m_passAt < h && deadline.hasExpired())
            return false;
    }
    m_orbitsKept = true;
    return true;
}

bool FractalImage::iterate(const QDeadlineTimer &deadline)
{
    const OrbitKernels::Functions &kernels = OrbitKernels::functions();
    const OrbitKernels::Grid grid = {m_real.data(), m_imag.data(), m_escape.as<quint16>(),
                                     std::size_t(m_size.width())};
    const std::size_t size = blockSize();
    // The orbits still inside move down to fill the gaps, in runs that stay
    // within one block both where they are read and where they are written,
    // and short enough to look at the deadline often.
    while (m_passAt < m_pendingCount) {
        const std::size_t run = std::min({m_pendingCount - m_passAt, size - (m_passAt & (size - 1)),
                                          size - (m_passKept & (size - 1)), SliceOrbits});
        m_passKept += kernels.orbits(orbitsAt(m_passAt), run, orbitsAt(m_passKept), grid, m_steps, m_passSteps);
        m_passAt += run;
        if (m_passAt < m_pendingCount && deadline.hasExpired())
            return false;
    }
    m_pendingCount = m_passKept;
    return true;
}

void FractalImage::beginColoring(int limit, const QtPalette &palette)
{
    limit = qBound(0, limit, MaxLimit);
    // Stored values run up to m_steps + 1; every value from the limit up shows
    // the limit's colour, so the lookup needs no clamp (and no branch).
    const QVector<QRgb> table = colorTable(palette, limit);
    m_colors.assign(std::size_t(qMax(m_steps + 2, limit + 1)), table.at(limit));
    std::copy(table.cbegin(), table.cend(), m_colors.begin());
    m_colorAt = 0;
    m_colorEnd = std::size_t(m_size.width()) * std::size_t(m_size.height());
}

bool FractalImage::continueColoring(const QDeadlineTimer &deadline)
{
    while (m_colorAt < m_colorEnd) {
        const std::size_t to = std::min(m_colorEnd, m_colorAt + SlicePixels);
        colorRange(m_colorAt, to);
        m_colorAt = to;
        if (m_colorAt < m_colorEnd && deadline.hasExpired())
            return false;
    }
    return true;
}

void FractalImage::colorRange(std::size_t from, std::size_t to)
{
    const QRgb *colors = m_colors.data();
    const quint16 *escape = m_escape.as<quint16>();
    // The image wraps m_pixels row after row with no padding: pixels from
    // 'from' up to 'to' are one run.
    QRgb *out = m_pixels.as<QRgb>();
    std::size_t i = from;
#ifdef __SSE2__
    // Four lookups, then one aligned 16-byte store: about a third less time
    // than a store per pixel. Plain stores, not streaming ones: measured on a
    // virtual machine, streaming stores made the pass slower at every size
    // up to 7680x4320, and they push smaller images out of the cache.
    for (; i < to && (reinterpret_cast<std::uintptr_t>(out + i) & 15) != 0; ++i)
        out[i] = colors[escape[i]];
    for (; i + 4 <= to; i += 4) {
        const __m128i four = _mm_setr_epi32(int(colors[escape[i]]), int(colors[escape[i + 1]]),
                                            int(colors[escape[i + 2]]), int(colors[escape[i + 3]]));
        _mm_store_si128(reinterpret_cast<__m128i *>(out + i), four);
    }
#endif
    for (; i < to; ++i)
        out[i] = colors[escape[i]];
}
