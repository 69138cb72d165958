// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "tools/frametool.h"
#include "tools/toolcommandline.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// A file-size limit (ulimit -f) for this process while it lives; 0: none.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
#ifdef Q_OS_UNIX
        if (bytes > 0 && getrlimit(RLIMIT_FSIZE, &m_old) == 0) {
            rlimit limit = m_old;
            limit.rlim_cur = rlim_t(bytes);
            m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
#else
        Q_UNUSED(bytes)
#endif
    }
    ~FileSizeLimit()
    {
#ifdef Q_OS_UNIX
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_old);
#endif
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
#ifdef Q_OS_UNIX
    rlimit m_old{};
    bool m_set = false;
#endif
};

int runFrameTool(const QStringList &arguments)
{
    std::vector<QByteArray> bytes;
    for (const QString &argument : QStringList{QStringLiteral("vorluna-frame")} + arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return FrameTool::run(int(bytes.size()), argv.data());
}

} // namespace

// The tools write their file whole or not at all: exit code 0 with the new
// file in place, or exit code 2 with an older file of that name as it was
// and nothing else left in its folder.
class TestFrameTool : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void write_data();
    void write();
    void writerFailure();

private:
    void verifyOldFileAlone() const;

    QScopedPointer<QTemporaryDir> m_dir;
    QString m_file;
    const QByteArray m_old = QByteArrayLiteral("an older file");
};

void TestFrameTool::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("frame.png"));
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(m_old), qint64(m_old.size()));
}

void TestFrameTool::verifyOldFileAlone() const
{
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), m_old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("frame.png")});
}

void TestFrameTool::write_data()
{
    // "@" stands for the older file, "@/" for its folder.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<qint64>("fileSizeLimit"); // 0: none
    QTest::addColumn<int>("exitCode");
    const QStringList frame = {QStringLiteral("--size"), QStringLiteral("64x48"), QStringLiteral("--frame"),
                               QStringLiteral("30"), QStringLiteral("--output")};
    QTest::newRow("written") << frame + QStringList{"@"} << qint64(0) << 0;
    QTest::newRow("bad size") << QStringList{"--size", "0x48", "--frame", "30", "--output", "@"} << qint64(0) << 2;
    QTest::newRow("output is a folder") << frame + QStringList{"@/"} << qint64(0) << 2;
    QTest::newRow("folder missing") << frame + QStringList{"@/missing/frame.png"} << qint64(0) << 2;
#ifdef Q_OS_UNIX
    // The frame's PNG takes a few kilobytes.
    QTest::newRow("file-size limit") << frame + QStringList{"@"} << qint64(100) << 2;
#endif
#ifdef Q_OS_LINUX
    QTest::newRow("full device") << frame + QStringList{"/dev/full"} << qint64(0) << 2;
#endif
}

void TestFrameTool::write()
{
    QFETCH(QStringList, arguments);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(int, exitCode);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^@/")), m_dir->path() + QLatin1Char('/'));
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^@$")), m_file);
    int code = -1;
    {
        const FileSizeLimit limit(fileSizeLimit);
        code = runFrameTool(arguments);
    }
    QCOMPARE(code, exitCode);
    if (exitCode != 0) {
        verifyOldFileAlone();
        return;
    }
    const QImage written(m_file, "PNG");
    QCOMPARE(written.size(), QSize(64, 48));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("frame.png")});
}

void TestFrameTool::writerFailure()
{
    // What the file gets is the writer's to say: an encoder that fails after
    // writing part of its bytes leaves no part behind.
    char program[] = "tool";
    char *argv[] = {program, nullptr};
    const ToolCommandLine commandLine("tool", QString(), 1, argv);
    const int code = commandLine.writeOutput(m_file, [](QIODevice &file) {
        file.write("a partial new file");
        return false;
    });
    QCOMPARE(code, 2);
    verifyOldFileAlone();
}

QTEST_GUILESS_MAIN(TestFrameTool)
#include "tst_frametool.moc"
