#include "platform/BusErrorGuard.h"
#include "platform/LineFeedIndex.h"
#include "platform/MappedFile.h"
#include "platform/MappedLineFeeds.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mman.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

const size_t kPage = static_cast<size_t>(::sysconf(_SC_PAGESIZE));

// A file opened for reading for as long as the object lives.
class OpenFile {
public:
    explicit OpenFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    [[nodiscard]] int Fd() const { return m_fd; }

private:
    int m_fd;
};

std::string Bytes(const CMappedFile& file, size_t from, size_t count)
{
    return std::string(reinterpret_cast<const char*>(file.Data()) + from, count);
}

// Reads every byte the way a display does, one load at a time.
std::string ReadEveryByte(const CMappedFile& file)
{
    std::string bytes(file.Length(), '\0');
    const volatile unsigned char* p = file.Data();
    for (size_t i = 0; i < file.Length(); ++i)
        bytes[i] = static_cast<char>(p[i]);
    return bytes;
}

class MappedFileTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(MappedFileTest, ShowsWhatAnotherProgramChangesInPlace)
{
    const std::string path = dir.Write("live", "hello, mapped world\n");
    const OpenFile file(path);
    const CMappedFile mapped = CMappedFile::Map(file.Fd(), 20);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(mapped.Length(), 20u);
    EXPECT_EQ(mapped.MappedSize(), kPage);
    EXPECT_EQ(Bytes(mapped, 0, 20), "hello, mapped world\n");

    const int writer = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::pwrite(writer, "HELLO", 5, 0), 5);
    ::close(writer);
    EXPECT_EQ(Bytes(mapped, 0, 20), "HELLO, mapped world\n");
    EXPECT_FALSE(mapped.CutShort());
}

TEST_F(MappedFileTest, NothingIsMappedOfNoBytesOrOfNoFile)
{
    const OpenFile file(dir.Write("one", "x"));
    EXPECT_FALSE(CMappedFile::Map(file.Fd(), 0));
    EXPECT_FALSE(CMappedFile::Map(-1, 1));
    const CMappedFile empty;
    EXPECT_EQ(empty.Data(), nullptr);
    EXPECT_FALSE(empty.CutShort());
}

// A file of four pages of 'a' cut to `keep` bytes after it was mapped (and
// read, so that its pages are in place): every byte past `keep` reads as 0,
// every one before it is still the file's.
TEST_F(MappedFileTest, WhatWasCutOffReadsAsZerosAndIsFlagged)
{
    const size_t keeps[] = {0, 1, kPage - 1, kPage, kPage + 10, 3 * kPage, 4 * kPage - 1};
    for (const size_t keep : keeps) {
        const std::string path = dir.Write("cut", std::string(4 * kPage, 'a'));
        const OpenFile file(path);
        CMappedFile mapped = CMappedFile::Map(file.Fd(), 4 * kPage);
        ASSERT_TRUE(mapped);
        ASSERT_EQ(ReadEveryByte(mapped), std::string(4 * kPage, 'a'));
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(keep)), 0);

        const std::string after = ReadEveryByte(mapped);
        EXPECT_EQ(after, std::string(keep, 'a') + std::string(4 * kPage - keep, '\0')) << keep;
        // The page that holds the new end still has the file behind it: only
        // a read from a page past it faults.
        const bool pagesCut = (keep + kPage - 1) / kPage < 4;
        EXPECT_EQ(mapped.CutShort(), pagesCut) << keep;
        // A new mapping of the same file starts unflagged.
        if (keep > 0) {
            const CMappedFile again = CMappedFile::Map(file.Fd(), keep);
            ASSERT_TRUE(again);
            EXPECT_FALSE(again.CutShort());
            EXPECT_EQ(ReadEveryByte(again), std::string(keep, 'a'));
        }
    }
}

// The pages before the cut stay the file's: a change made there after the
// cut still shows, and the zeros stay past it when the file grows again.
TEST_F(MappedFileTest, ThePagesBeforeTheCutStayTheFiles)
{
    const std::string path = dir.Write("rotated", std::string(3 * kPage, 'a'));
    const OpenFile file(path);
    const CMappedFile mapped = CMappedFile::Map(file.Fd(), 3 * kPage);
    ASSERT_TRUE(mapped);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kPage)), 0);
    EXPECT_EQ(mapped.Data()[2 * kPage], 0);
    EXPECT_TRUE(mapped.CutShort());
    dir.Write("rotated", std::string(3 * kPage, 'b'));
    EXPECT_EQ(Bytes(mapped, 0, kPage), std::string(kPage, 'b'));
    EXPECT_EQ(mapped.Data()[2 * kPage], 0);
}

// Each mapping takes a guard slot; when none is left there is no mapping, and
// one given back serves the next.
TEST_F(MappedFileTest, AMappingNeedsAGuardSlot)
{
    const OpenFile file(dir.Write("many", "bytes"));
    std::vector<CMappedFile> mappings;
    for (;;) {
        CMappedFile mapped = CMappedFile::Map(file.Fd(), 5);
        if (!mapped)
            break;
        mappings.push_back(std::move(mapped));
        ASSERT_LE(mappings.size(), static_cast<size_t>(CBusErrorGuard::kSlots));
    }
    EXPECT_GT(mappings.size(), static_cast<size_t>(CBusErrorGuard::kSlots) - 8);
    mappings.pop_back();
    const CMappedFile next = CMappedFile::Map(file.Fd(), 5);
    ASSERT_TRUE(next);
    EXPECT_EQ(Bytes(next, 0, 5), "bytes");
}

// A mapping moved keeps its guard; the one moved from holds nothing.
TEST_F(MappedFileTest, AMovedMappingKeepsItsGuard)
{
    const std::string path = dir.Write("moved", std::string(2 * kPage, 'm'));
    const OpenFile file(path);
    CMappedFile first = CMappedFile::Map(file.Fd(), 2 * kPage);
    CMappedFile second = std::move(first);
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    EXPECT_EQ(second.Data()[kPage], 0);
    EXPECT_TRUE(second.CutShort());
    EXPECT_FALSE(first.CutShort());
}

// The kilobytes of the mapping at `start` that the process holds resident.
long ResidentKib(const void* start)
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%lx-", reinterpret_cast<unsigned long>(start));
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.starts_with(prefix))
            inside = true;
        else if (inside && line.starts_with("Rss:"))
            return std::stol(line.substr(4));
    }
    return -1;
}

// The index over a mapping is the index over the same bytes read, and the
// pages passed are given back as it goes.
TEST_F(MappedFileTest, TheLineFeedsAreCountedOverTheMappingAndItsPagesGivenBack)
{
    std::string text;
    for (int i = 0; text.size() < (40u << 20); ++i)
        text += "line " + std::to_string(i) + (i % 7 == 0 ? "\n\n" : "\n");
    text += "no line feed at the end";
    const OpenFile file(dir.Write("lines", text));
    const CMappedFile mapped = CMappedFile::Map(file.Fd(), text.size());
    ASSERT_TRUE(mapped);
    CLineFeedIndex counted;
    IndexMappedLineFeeds(mapped, counted);
    const long resident = ResidentKib(mapped.Data());
    ASSERT_GE(resident, 0) << "no such mapping in /proc/self/smaps";
    EXPECT_LT(resident, 8 << 10) << "of a " << (text.size() >> 20) << " MiB mapping";
    CLineFeedIndex read;
    read.Append(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::int64_t>(text.size()));
    ASSERT_EQ(counted.Covered(), read.Covered());
    const std::int64_t mib = std::int64_t{1} << 20;
    for (const std::int64_t offset : {std::int64_t{0}, std::int64_t{1}, std::int64_t{999'999}, mib, mib + 3, 17 * mib,
                                      read.Covered() - 1, read.Covered()})
        EXPECT_EQ(counted.Before(mapped.Data(), offset),
                  read.Before(reinterpret_cast<const unsigned char*>(text.data()), offset))
            << offset;
}

class BusErrorGuardDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    TempDir dir;
};

// A read past the end of a file that is mapped, but not through a guarded
// mapping, is a fault the guard does not own.
void ReadPastTheCutOfAnUnguardedMapping(const std::string& path)
{
    ASSERT_TRUE(CBusErrorGuard::Install());
    const int fd = ::open(path.c_str(), O_RDONLY);
    const auto* bytes =
        static_cast<const volatile unsigned char*>(::mmap(nullptr, 2 * kPage, PROT_READ, MAP_SHARED, fd, 0));
    ASSERT_NE(bytes, MAP_FAILED);
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    std::fprintf(stderr, "read %d\n", bytes[kPage]);
}

// A SIGBUS sent by a process has no address to guard, even while a mapping
// is guarded.
void RaiseWhileAMappingIsGuarded(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    const CMappedFile mapped = CMappedFile::Map(fd, 2 * kPage);
    ASSERT_TRUE(mapped);
    ::raise(SIGBUS);
    std::fprintf(stderr, "survived\n");
}

TEST_F(BusErrorGuardDeathTest, ABusErrorOutsideEveryGuardedMappingStillEndsTheProcess)
{
    const std::string path = dir.Write("unguarded", std::string(2 * kPage, 'u'));
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's handler, which ours passes the fault on to, reports it.
    EXPECT_DEATH(ReadPastTheCutOfAnUnguardedMapping(path), "AddressSanitizer");
    EXPECT_DEATH(RaiseWhileAMappingIsGuarded(dir.Write("raised", std::string(2 * kPage, 'r'))), "");
#else
    EXPECT_EXIT(ReadPastTheCutOfAnUnguardedMapping(path), ::testing::KilledBySignal(SIGBUS), "");
    EXPECT_EXIT(RaiseWhileAMappingIsGuarded(dir.Write("raised", std::string(2 * kPage, 'r'))),
                ::testing::KilledBySignal(SIGBUS), "");
#endif
}

} // namespace
