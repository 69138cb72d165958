// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#pragma once

#include "pure/largebuffer.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QSize>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <vector>

class QtPalette;

// The escape-time picture of the Mandelbrot set over re [-2.5, 1], im [-1, 1],
// computed on the processor with no GL or widget involved, so the view, the
// frame tool, the tests and the benchmarks all share one implementation.
// Row 0 of the image is im = -1; the view shows it at the bottom.
//
// A pixel's count at limit L is min(E, L), E being the step at which its orbit
// leaves the radius. render() keeps E for every pixel and (from its second
// pass at a size on) the orbit of every pixel still inside, so a higher limit
// costs one more step for those pixels only, and once a size has been taken to the top limit, any later frame at
// that size only has to be coloured. renderReference() computes from scratch.
class FractalImage
{
public:
    FractalImage();
    ~FractalImage();
    FractalImage(const FractalImage &) = delete;
    FractalImage &operator=(const FractalImage &) = delete;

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
    // its size or format differs). The palette's table must already have
    // 'limit' entries.
    static void renderReference(QImage &image, const QSize &size, int limit, const QtPalette &palette);

    // The same picture as renderReference(), from the kept state. A new size
    // starts over. The palette's table must already have 'limit' entries.
    // The image is null for an empty size, and for a size wider or higher
    // than MaxSide: the kept orbits hold their pixel's column and row in 16
    // bits. It wraps storage owned by this object, and so do its shallow
    // copies: they are valid until the next call; use QImage::copy() to keep
    // a frame. Limits above MaxLimit count as MaxLimit.
    static constexpr int MaxSide = 65535;
    static constexpr int MaxLimit = 65534;
    const QImage &render(const QSize &size, int limit, const QtPalette &palette);

    // Does the work render() would do for this size and limit, short of the
    // colouring, until it is done or the deadline has passed (at least one
    // row or run of orbits each call, so every call makes headway). True when
    // render() at this size and limit has only the colouring left. A view
    // calls it between turns of the event loop, so that a frame that takes
    // long (the first one of a large view) never holds the loop up; the
    // picture is the same however the work was cut.
    bool prepare(const QSize &size, int limit, const QDeadlineTimer &deadline);

    // The colouring render() ends with, in parts: beginColoring() once the
    // frame is prepared, then continueColoring() until it returns true,
    // with no prepare() in between (it changes the steps being coloured; a
    // new size ends the colouring unfinished). image() then holds the same
    // picture as render(), valid as long as render()'s.
    void beginColoring(int limit, const QtPalette &palette);
    bool continueColoring(const QDeadlineTimer &deadline);
    const QImage &image() const { return m_image; }

    // Count of pixel (x, y) at 'limit', valid for limits up to the highest
    // rendered at the current size.
    int countAt(int x, int y, int limit) const;

    // Pixels still iterating, and the bytes held beyond the image itself.
    std::size_t pendingCount() const { return m_pendingCount; }
    std::size_t stateBytes() const;

private:
    // Orbits live in blocks of 2^m_blockShift entries, each one buffer
    // holding their real parts, their imaginary parts and their pixels
    // (x | y << 16) in three arrays, the layout the kernels read.
    static constexpr int SmallBlockShift = 12;
    static constexpr int LargeBlockShift = 17; // 2.5 MiB: one huge page, and the pixels
    static constexpr int StepsAhead = 3; // the least a pass runs ahead of the limit
    static constexpr int DeferredSteps = 32; // the longest first pass that keeps no orbits

    struct OrbitArrays;
    OrbitArrays orbitsAt(std::size_t i) const;
    std::size_t blockSize() const { return std::size_t(1) << m_blockShift; }

    // The passes, each resumable: beginPass() picks the one the state needs,
    // continuePass() runs it until done (true) or the deadline (false).
    enum class Pass { None, First, Collect, Iterate };
    static constexpr std::size_t SliceOrbits = std::size_t(1) << 14; // orbits between deadline checks

    static QSize computedSize(const QSize &size);
    void restart(const QSize &size);
    // The buffers, coordinates and image wrapper for a size that is not
    // empty; throws std::bad_alloc with the previous size's left as they were.
    void resizeBuffers(const QSize &size);
    // Whether a buffer of 'held' bytes is kept for an image of 'needed' bytes.
    static bool fits(std::size_t held, std::size_t needed) { return held >= needed && held <= 2 * needed; }
    void beginPass(int steps);
    bool continuePass(const QDeadlineTimer &deadline);
    bool firstPass(const QDeadlineTimer &deadline);
    bool collectOrbits(const QDeadlineTimer &deadline);
    bool iterate(const QDeadlineTimer &deadline);
    void appendOrbits(const double *zr, const double *zi, const std::uint32_t *xy, std::size_t n);
    void colorRange(std::size_t from, std::size_t to);
    static constexpr std::size_t SlicePixels = std::size_t(1) << 16; // pixels between deadline checks

    QSize m_size;
    LargeBuffer m_pixels;            // the image's storage, kept across resizes
    QImage m_image;                  // wraps m_pixels
    std::vector<double> m_real;      // re of each column, and padding for the widest kernel
    std::vector<double> m_imag;      // im of each row
    // Per pixel (16 bits): 0 inside the cardioid or bulb, else E once known,
    // else m_steps + 1, a lower bound of E that gives the same count at every
    // limit up to m_steps + 1.
    LargeBuffer m_escape;
    std::vector<QRgb> m_colors;      // colour of each stored value at the current limit
    std::size_t m_colorAt = 0;      // the next pixel to colour
    std::size_t m_colorEnd = 0;     // the pixels to colour; none once done
    // Orbits of the pending pixels, in blocks allocated as the list grows and
    // freed as it shrinks, so it holds little more than it needs.
    std::vector<LargeBuffer> m_blocks;
    int m_blockShift = SmallBlockShift;
    std::size_t m_pendingCount = 0;
    // A short first pass keeps no orbits: the frames right after it need
    // only the escape steps, and the pending pixels, a few steps further on,
    // are fewer. The first later pass takes them from z = 0 again.
    bool m_orbitsKept = false;
    int m_steps = -1;                // steps known for every pending pixel; -1: none yet
    // The pass under way: the steps it takes each pending pixel to, where it
    // stands (the next row, or the next orbit to read), the orbits it kept
    // so far (iteration), and whether a first pass keeps orbits.
    Pass m_pass = Pass::None;
    int m_passSteps = 0;
    std::size_t m_passAt = 0;
    std::size_t m_passKept = 0;
    bool m_passKeeps = false;
};
