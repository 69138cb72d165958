// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "tools/frametool.h"

#include "pure/fractalanimation.h"
#include "pure/fractalimage.h"
#include "tools/toolcommandline.h"

#include <QCommandLineParser>
#include <QImage>
#include <QRegularExpression>

#include <cstdio>
#include <cstring>
#include <new>

static_assert(FrameTool::MaxSide <= FractalImage::MaxSide, "the renderer addresses every pixel of the largest frame");

namespace {

bool parseSize(const QString &text, QSize *size)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    const int w = match.captured(1).toInt();
    const int h = match.captured(2).toInt();
    if (w < 1 || h < 1 || w > FrameTool::MaxSide || h > FrameTool::MaxSide)
        return false;
    *size = QSize(w, h);
    return true;
}

// Whether 'image' (row 0 the bottom of the screen, as the view draws it)
// shows what 'shown' (top row first) does, pixel for pixel.
bool sameAsShown(const QImage &image, const QImage &shown)
{
    const int h = image.height();
    const std::size_t bytes = std::size_t(image.width()) * 4;
    for (int y = 0; y < h; ++y) {
        if (std::memcmp(shown.constScanLine(y), image.constScanLine(h - 1 - y), bytes) != 0)
            return false;
    }
    return true;
}

} // namespace

int FrameTool::run(int argc, char *argv[])
{
    ToolCommandLine commandLine("vorluna-frame", QStringLiteral("Writes one frame of the Vorluna animation as PNG."),
                                argc, argv);
    QCommandLineParser &parser = commandLine.parser();
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("View size, WxH."), QStringLiteral("WxH"));
    const QCommandLineOption frameOption(QStringLiteral("frame"), QStringLiteral("Frame number, from 1."), QStringLiteral("N"));
    const QCommandLineOption outputOption(QStringLiteral("output"), QStringLiteral("PNG file to write."), QStringLiteral("FILE"));
    const QCommandLineOption matchOption(
        QStringLiteral("match"),
        QStringLiteral("Instead of writing a frame, print the first of frames FROM to N that IMAGE equals."),
        QStringLiteral("IMAGE"));
    const QCommandLineOption fromOption(QStringLiteral("from"), QStringLiteral("With --match, the first frame tried (1)."),
                                        QStringLiteral("FROM"));
    parser.addOptions({sizeOption, frameOption, outputOption, matchOption, fromOption});
    if (const int code = commandLine.parse(); code >= 0)
        return code;

    QSize size;
    if (!parser.isSet(sizeOption) || !parseSize(parser.value(sizeOption), &size))
        return commandLine.fail(QStringLiteral("--size must be WxH with 1 <= W, H <= %1").arg(MaxSide));
    bool ok = false;
    const int frame = parser.value(frameOption).toInt(&ok);
    if (!parser.isSet(frameOption) || !ok || frame < 1)
        return commandLine.fail(QStringLiteral("--frame must be a whole number from 1"));
    if (parser.isSet(matchOption) == parser.isSet(outputOption))
        return commandLine.fail(QStringLiteral("one of --output FILE.png and --match IMAGE is required"));
    int from = 1;
    if (parser.isSet(fromOption)) {
        from = parser.value(fromOption).toInt(&ok);
        if (!parser.isSet(matchOption) || !ok || from < 1)
            return commandLine.fail(QStringLiteral("--from goes with --match and must be a whole number from 1"));
    }
    const QString noMemory = QStringLiteral("not enough memory for a %1x%2 frame").arg(size.width()).arg(size.height());
    if (parser.isSet(matchOption))
        return match(commandLine, parser.value(matchOption), size, from, frame, noMemory);
    const QString output = parser.value(outputOption);
    if (output.isEmpty())
        return commandLine.fail(QStringLiteral("--output FILE.png is required"));

    // Each frame's picture depends only on the limit and palette the animation
    // has reached, so earlier frames need not be computed, only stepped past.
    FractalAnimation animation;
    for (int i = 1; i < frame; ++i)
        animation.advance();
    animation.palette().setSize(animation.iterations());
    // Out of memory, the file's image comes back null (QImage asks for its
    // memory quietly) and the computation throws.
    QImage shown(size, QImage::Format_RGB32);
    if (shown.isNull())
        return commandLine.fail(noMemory);
    try {
        FractalImage fractal;
        const QImage &image = fractal.render(size, animation.iterations(), animation.palette());
        // The view draws image row 0 at the bottom; the file starts at the top.
        const int h = image.height();
        for (int y = 0; y < h; ++y)
            std::memcpy(shown.scanLine(y), image.constScanLine(h - 1 - y), std::size_t(image.bytesPerLine()));
    } catch (const std::bad_alloc &) {
        return commandLine.fail(noMemory);
    }
    return commandLine.writeOutput(output, [&](QIODevice &file) { return shown.save(&file, "PNG"); });
}

int FrameTool::match(const ToolCommandLine &commandLine, const QString &imageFile, const QSize &size, int from, int last,
                     const QString &noMemory)
{
    const QImage read(imageFile);
    if (read.isNull())
        return commandLine.fail(QStringLiteral("cannot read the image '%1'").arg(imageFile));
    if (read.size() != size)
        return commandLine.fail(QStringLiteral("the image '%1' is %2x%3, not %4x%5")
                                    .arg(imageFile)
                                    .arg(read.width())
                                    .arg(read.height())
                                    .arg(size.width())
                                    .arg(size.height()));
    const QImage shown = read.convertToFormat(QImage::Format_RGB32);
    if (shown.isNull())
        return commandLine.fail(noMemory);
    // The frames in order, as a view steps them: each costs little more than
    // its colouring once the first is computed. The search ends at the first
    // frame equal to the image, so a caller that knows an earlier frame on
    // screen (FROM) pays for the frames since then only.
    int found = 0;
    try {
        FractalAnimation animation;
        FractalImage fractal;
        for (int k = 1; k <= last; ++k) {
            if (k > 1)
                animation.advance();
            if (k < from)
                continue;
            animation.palette().setSize(animation.iterations());
            if (sameAsShown(fractal.render(size, animation.iterations(), animation.palette()), shown)) {
                found = k;
                break;
            }
        }
    } catch (const std::bad_alloc &) {
        return commandLine.fail(noMemory);
    }
    if (found == 0)
        return 1;
    std::printf("%d\n", found);
    return 0;
}
