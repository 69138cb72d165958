// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "pure/largebuffer.h"

#include <QtTest>
#include <cstdint>
#include <cstring>
#include <utility>

#ifdef __linux__
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>
#endif

// A buffer's storage has one owner: a move hands it over and a move
// assignment releases what the target held before, as every resize of the
// view does. Heap blocks left behind show in the sanitizer stage, whose leak
// check runs for this program; mappings (2 MiB and more on Linux), which
// that check does not see, are looked up here.
class TestLargeBuffer : public QObject
{
    Q_OBJECT

private slots:
    void storage_data();
    void storage();
    void moveConstruction();
    void moveAssignment_data();
    void moveAssignment();
    void resizes();

private:
    static void addSizes();
};

namespace {

constexpr std::size_t Small = 1000;
constexpr std::size_t Large = LargeBuffer::HugePage + 1;

// Whether the page holding p is mapped into this process; true where that
// cannot be asked.
bool pageMapped(const void *p)
{
#ifdef __linux__
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    void *start = reinterpret_cast<void *>(reinterpret_cast<std::uintptr_t>(p) & ~(page - 1));
    return mincore(start, page, &resident) == 0 || errno != ENOMEM;
#else
    Q_UNUSED(p)
    return true;
#endif
}

bool isMapping(std::size_t bytes)
{
#ifdef __linux__
    return bytes >= LargeBuffer::HugePage;
#else
    Q_UNUSED(bytes)
    return false;
#endif
}

// Writes every byte: a buffer smaller than it claims fails here (or in the
// address sanitizer).
void fill(const LargeBuffer &buffer, unsigned char value)
{
    if (buffer.size() > 0)
        std::memset(buffer.data(), value, buffer.size());
}

} // namespace

void TestLargeBuffer::addSizes()
{
    QTest::newRow("empty") << std::size_t(0);
    QTest::newRow("small") << Small;
    QTest::newRow("one huge page") << std::size_t(LargeBuffer::HugePage);
    QTest::newRow("past a huge page") << Large;
}

void TestLargeBuffer::storage_data()
{
    QTest::addColumn<std::size_t>("bytes");
    addSizes();
}

void TestLargeBuffer::storage()
{
    QFETCH(std::size_t, bytes);
    const LargeBuffer buffer(bytes);
    QCOMPARE(buffer.size(), bytes);
    QCOMPARE(buffer.data() == nullptr, bytes == 0);
    const auto address = reinterpret_cast<std::uintptr_t>(buffer.data());
    QCOMPARE(address % 64, std::uintptr_t(0));
    if (isMapping(bytes)) {
        QCOMPARE(address % LargeBuffer::HugePage, std::uintptr_t(0));
#ifdef __linux__
        // The mapping ends with the system's page that holds the last byte:
        // what was mapped beyond it for the alignment is given back.
        const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
        const std::uintptr_t end = (address + bytes + page - 1) / page * page;
        QVERIFY2(!pageMapped(reinterpret_cast<const void *>(end)), "the page after the buffer's last is mapped");
#endif
    }
    fill(buffer, 0x5a);
    if (bytes > 0)
        QCOMPARE(buffer.as<unsigned char>()[bytes - 1], static_cast<unsigned char>(0x5a));
}

void TestLargeBuffer::moveConstruction()
{
    for (const std::size_t bytes : {Small, Large}) {
        LargeBuffer source(bytes);
        fill(source, 1);
        void *const data = source.data();
        const LargeBuffer target(std::move(source));
        QCOMPARE(target.data(), data);
        QCOMPARE(target.size(), bytes);
        QCOMPARE(source.data(), nullptr);
        QCOMPARE(source.size(), std::size_t(0));
        fill(target, 2);
    }
}

void TestLargeBuffer::moveAssignment_data()
{
    QTest::addColumn<std::size_t>("held");
    QTest::addColumn<std::size_t>("assigned");
    const std::size_t sizes[] = {0, Small, Large};
    const char *const names[] = {"empty", "small", "large"};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            QTest::addRow("%s from %s", names[i], names[j]) << sizes[i] << sizes[j];
}

void TestLargeBuffer::moveAssignment()
{
    QFETCH(std::size_t, held);
    QFETCH(std::size_t, assigned);
    LargeBuffer target(held);
    fill(target, 1);
    // Only a mapping's address is kept: a kept heap address would hide that
    // block from the leak check.
    const void *const heldMapping = isMapping(held) ? target.data() : nullptr;
    LargeBuffer source(assigned);
    fill(source, 2);
    void *const data = source.data();
    target = std::move(source);
    QCOMPARE(target.data(), data);
    QCOMPARE(target.size(), assigned);
    QCOMPARE(source.data(), nullptr);
    QCOMPARE(source.size(), std::size_t(0));
    if (heldMapping != nullptr)
        QVERIFY2(!pageMapped(heldMapping), "the mapping the target held is still mapped");
    fill(target, 3);

    // Onto itself: nothing changes.
    LargeBuffer &alias = target;
    target = std::move(alias);
    QCOMPARE(target.data(), data);
    QCOMPARE(target.size(), assigned);
}

void TestLargeBuffer::resizes()
{
    // The view's pattern: a new buffer assigned over the old one at every
    // new size, growing and shrinking across the huge-page threshold.
    LargeBuffer buffer;
    for (const std::size_t bytes : {Small, Large, 3 * LargeBuffer::HugePage, Small, std::size_t(0), Large, Small}) {
        const void *const heldMapping = isMapping(buffer.size()) ? buffer.data() : nullptr;
        buffer = LargeBuffer(bytes);
        QCOMPARE(buffer.size(), bytes);
        fill(buffer, 7);
        if (heldMapping != nullptr)
            QVERIFY2(!pageMapped(heldMapping), "the mapping of the last size is still mapped");
    }
}

QTEST_GUILESS_MAIN(TestLargeBuffer)
#include "tst_largebuffer.moc"
