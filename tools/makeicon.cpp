// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
// vorluna-makeicon: writes the application icon, app/vorluna.ico, from the
// saver's own pictures: frames of a fresh view with the default palette,
// cropped to the square around the set's body.
//
// The file holds five images, in this order: 16, 24 and 48 pixels at 32 bits
// per pixel (drawn at eight times the size and averaged down, so the set's
// edge is smooth), then twice 32 pixels at 8 bits per pixel. The 8-bit images
// are drawn at their own size, where a frame at limit L has at most L + 1
// colours, so the frame's colour table serves as the icon's palette and no
// colour is approximated; they show two moments of the first cycle.
//
// The output depends only on the renderer, never on Qt's image scaling or
// colour conversion, so remaking the icon gives the same bytes.

#include "pure/fractalanimation.h"
#include "pure/fractalimage.h"
#include "tools/toolcommandline.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QVector>

namespace {

// The frame whose colours the 32-bit images show, and the two 8-bit frames.
constexpr int TrueColorLimit = 60;
constexpr int PaletteLimits[] = {30, 120};
static_assert(PaletteLimits[0] < 256 && PaletteLimits[1] < 256, "a frame at limit L has L + 1 colours");
constexpr int Supersampling = 8;

struct IconImage
{
    int side;
    int bitCount;
    QByteArray dib; // header, palette (8 bits only), XOR bitmap, AND mask
};

void appendLe(QByteArray &bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

int stride(int bytesPerRow)
{
    return (bytesPerRow + 3) & ~3;
}

// BITMAPINFOHEADER of an icon image: the height counts the XOR bitmap and the
// AND mask together.
QByteArray dibHeader(int side, int bitCount, int imageBytes)
{
    QByteArray header;
    appendLe(header, 40, 4);           // biSize
    appendLe(header, side, 4);         // biWidth
    appendLe(header, 2 * side, 4);     // biHeight
    appendLe(header, 1, 2);            // biPlanes
    appendLe(header, bitCount, 2);     // biBitCount
    appendLe(header, 0, 4);            // biCompression: BI_RGB
    appendLe(header, imageBytes, 4);   // biSizeImage
    appendLe(header, 0, 4);            // biXPelsPerMeter
    appendLe(header, 0, 4);            // biYPelsPerMeter
    appendLe(header, 0, 4);            // biClrUsed: all 2^bitCount
    appendLe(header, 0, 4);            // biClrImportant
    return header;
}

// Every pixel is opaque: an all-clear AND mask.
QByteArray opaqueMask(int side)
{
    return QByteArray(stride((side + 7) / 8) * side, '\0');
}

struct Frame
{
    QImage image;          // RGB32, row 0 is im = -1, the bottom
    QVector<QRgb> colors;  // the colour of each count 0..limit
};

// The frame at 'limit' of a fresh view of side * 7/4 by side pixels, cropped
// to the side-by-side square over re [-1.55, 0.45], im [-1, 1]: the body of
// the set, without the thin antenna on its left.
Frame squareFrame(int side, int limit)
{
    FractalAnimation animation;
    while (animation.iterations() < limit)
        animation.advance();
    QtPalette &palette = animation.palette();
    palette.setSize(limit);
    FractalImage fractal;
    const QImage &whole = fractal.render(QSize(side * 7 / 4, side), limit, palette);
    const QImage image = whole.copy(qRound(side * 0.475), 0, side, side);
    return {image, FractalImage::colorTable(palette, limit)};
}

IconImage trueColorImage(int side)
{
    const QImage large = squareFrame(side * Supersampling, TrueColorLimit).image;
    QByteArray pixels;
    // Box filter: each icon pixel is the mean of its block of frame pixels.
    // Rows go bottom-up as in the frame, which is what a DIB wants.
    const int count = Supersampling * Supersampling;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < Supersampling; ++dy) {
                const auto *row = reinterpret_cast<const QRgb *>(large.constScanLine(y * Supersampling + dy));
                for (int dx = 0; dx < Supersampling; ++dx) {
                    const QRgb rgb = row[x * Supersampling + dx];
                    sum[0] += qBlue(rgb);
                    sum[1] += qGreen(rgb);
                    sum[2] += qRed(rgb);
                }
            }
            for (int channel : sum)
                pixels.append(char((channel + count / 2) / count));
            pixels.append(char(0xff));
        }
    }
    const QByteArray mask = opaqueMask(side);
    return {side, 32, dibHeader(side, 32, pixels.size() + mask.size()) + pixels + mask};
}

IconImage paletteImage(int side, int limit)
{
    const Frame frame = squareFrame(side, limit);
    QByteArray table;
    QHash<QRgb, int> indexOf;
    for (int i = 0; i < 256; ++i) {
        const QRgb rgb = i < frame.colors.size() ? frame.colors.at(i) : qRgb(0, 0, 0);
        appendLe(table, rgb & 0xffffff, 4); // RGBQUAD: blue, green, red, 0
        if (!indexOf.contains(rgb))
            indexOf.insert(rgb, i);
    }
    QByteArray pixels;
    for (int y = 0; y < side; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(frame.image.constScanLine(y));
        QByteArray line(stride(side), '\0');
        for (int x = 0; x < side; ++x)
            line[x] = char(indexOf.value(row[x]));
        pixels += line;
    }
    const QByteArray mask = opaqueMask(side);
    return {side, 8, dibHeader(side, 8, pixels.size() + mask.size()) + table + pixels + mask};
}

QByteArray iconFile(const QVector<IconImage> &images)
{
    QByteArray file;
    appendLe(file, 0, 2);             // idReserved
    appendLe(file, 1, 2);             // idType: icon
    appendLe(file, images.size(), 2); // idCount
    int offset = 6 + 16 * images.size();
    for (const IconImage &image : images) {
        file.append(char(image.side));  // bWidth
        file.append(char(image.side));  // bHeight
        file.append(char(0));           // bColorCount: 0 for 256 colours and more
        file.append(char(0));           // bReserved
        appendLe(file, 1, 2);           // wPlanes
        appendLe(file, image.bitCount, 2);
        appendLe(file, image.dib.size(), 4);
        appendLe(file, offset, 4);
        offset += image.dib.size();
    }
    for (const IconImage &image : images)
        file += image.dib;
    return file;
}

} // namespace

int main(int argc, char *argv[])
{
    ToolCommandLine commandLine("vorluna-makeicon", QStringLiteral("Writes the Vorluna application icon (.ico)."),
                                argc, argv);
    QCommandLineParser &parser = commandLine.parser();
    const QCommandLineOption outputOption(QStringLiteral("output"), QStringLiteral("ICO file to write."), QStringLiteral("FILE"));
    parser.addOption(outputOption);
    if (const int code = commandLine.parse(); code >= 0)
        return code;
    const QString output = parser.value(outputOption);
    if (!parser.isSet(outputOption) || output.isEmpty())
        return commandLine.fail(QStringLiteral("--output FILE.ico is required"));

    QVector<IconImage> images;
    for (int side : {16, 24, 48})
        images << trueColorImage(side);
    for (int limit : PaletteLimits)
        images << paletteImage(32, limit);

    const QByteArray bytes = iconFile(images);
    return commandLine.writeOutput(output, [&](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}
