#include "doc/KeloDoc.h"
#include "platform/LineFeedIndex.h"
#include "support/RecordingFeedback.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Change = CKeloDoc::DiskChange;

// A document on a file read whole, or mapped (as a large file is).
class DiskChangeTest : public ::testing::TestWithParam<bool> {
protected:
    CKeloDoc& Open(const std::string& bytes)
    {
        path = dir.Write("file", bytes);
        CKeloDoc::Io io;
        if (GetParam())
            io.mapFrom = 1;
        doc = std::make_unique<CKeloDoc>(feedback, io);
        EXPECT_TRUE(doc->OnOpenDocument(path));
        EXPECT_EQ(doc->Mapped(), GetParam());
        return *doc;
    }
    void Append(const std::string& bytes) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << bytes;
    }
    // Whether the document holds the file as it is now, with every line feed counted.
    [[nodiscard]] bool HoldsTheFile() const
    {
        doc->AwaitLineCount();
        const std::string bytes = ReadFileBytes(path);
        const auto length = static_cast<std::int64_t>(bytes.size());
        const auto lineFeeds = std::count(bytes.begin(), bytes.end(), '\n');
        return doc->Length() == length && std::equal(bytes.begin(), bytes.end(), doc->Data()) &&
               doc->LineFeeds()->IsOf(length) && doc->LineFeeds()->LineFeedsCounted() == lineFeeds &&
               doc->LineFeeds()->Before(doc->Data(), length) == lineFeeds && doc->Status().m_size == length;
    }

    TempDir dir;
    std::string path;
    CRecordingFeedback feedback;
    std::unique_ptr<CKeloDoc> doc;
};

INSTANTIATE_TEST_SUITE_P(ReadAndMapped, DiskChangeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mapped" : "Read"; });

// What the document sees on disk after each kind of change another program makes.
TEST_P(DiskChangeTest, EachKindOfChangeIsToldApart)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        Change seen;
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, Change::None},
        {"appended", [this] { Append("more\n"); }, Change::Grew},
        {"touched",
         [this] {
             const struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         },
         Change::Changed},
        {"cut shorter", [this] { ASSERT_EQ(::truncate(path.c_str(), 3), 0); }, Change::Replaced},
        {"replaced by rename",
         [this] {
             const std::string other = dir.Write("other", "0123456789abcdef\n");
             ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
         },
         Change::Replaced},
        {"deleted", [this] { ASSERT_EQ(::unlink(path.c_str()), 0); }, Change::Gone},
    };
    for (const Case& c : cases) {
        Open("0123456789abcdef\n");
        c.change();
        EXPECT_EQ(doc->LookAtDisk(), c.seen) << c.what;
    }
}

// Growth is taken in steps, across the strides of the index, each read or
// mapped after the old end: the bytes and their line feeds are the file's.
TEST_P(DiskChangeTest, ExtendTakesWhatTheFileGrewBy)
{
    Open("first line\nno line feed yet");
    for (const size_t step : {size_t{1}, size_t{3}, size_t{5} << 20, size_t{7}}) {
        std::string more;
        for (size_t i = 0; more.size() < step; ++i)
            more += i % 17 == 0 ? '\n' : static_cast<char>('a' + i % 26);
        more.resize(step);
        Append(more);
        EXPECT_EQ(doc->LookAtDisk(), Change::Grew);
        const CKeloDoc::Released old = doc->Extend();
        EXPECT_EQ(static_cast<bool>(old.mapped), GetParam());
        EXPECT_TRUE(HoldsTheFile()) << step;
        EXPECT_EQ(doc->LookAtDisk(), Change::None) << step;
    }
    EXPECT_TRUE(feedback.reports.empty());
}

// A document holds no descriptor of its file, however many are open: each
// look and each growth opens the file for as long as it reads.
TEST_P(DiskChangeTest, NoDescriptorStaysOpen)
{
    const auto descriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator{});
    };
    const auto before = descriptors();
    Open("abc\n");
    Append("def\n");
    EXPECT_EQ(doc->LookAtDisk(), Change::Grew);
    const CKeloDoc::Released old = doc->Extend();
    EXPECT_TRUE(HoldsTheFile());
    EXPECT_EQ(descriptors(), before);
}

// A file that was empty when it was opened grows like any other; a file of
// the kernel's, whose size says nothing, is never taken for one that grew.
TEST(DiskChangeEmpty, AnEmptyFileIsFollowedAndAKernelFileIsNot)
{
    TempDir dir;
    const std::string path = dir.Write("empty", "");
    CRecordingFeedback feedback;
    CKeloDoc doc(feedback);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "first\n";
    }
    EXPECT_EQ(doc.LookAtDisk(), Change::Grew);
    const CKeloDoc::Released old = doc.Extend();
    ASSERT_EQ(doc.Length(), 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(doc.Data()), 6), "first\n");
    EXPECT_EQ(doc.LineFeeds()->LineFeedsCounted(), 1);

    CKeloDoc kernel(feedback);
    ASSERT_TRUE(kernel.OnOpenDocument("/proc/self/status"));
    EXPECT_EQ(kernel.LookAtDisk(), Change::None);
    const unsigned char* data = kernel.Data();
    const CKeloDoc::Released none = kernel.Extend();
    EXPECT_EQ(kernel.Data(), data);
}

// An Extend with nothing new changes nothing, and the bytes stay where they are.
TEST_P(DiskChangeTest, ExtendWithoutGrowthKeepsEverything)
{
    Open("abc\n");
    const unsigned char* data = doc->Data();
    ASSERT_EQ(::truncate(path.c_str(), 2), 0);
    const CKeloDoc::Released old = doc->Extend();
    EXPECT_FALSE(old.mapped);
    EXPECT_EQ(doc->Data(), data);
    EXPECT_EQ(doc->Length(), 4);
    EXPECT_EQ(doc->LookAtDisk(), Change::Replaced);
}

// The count of a large mapped file is stopped by a growth and goes on from
// where it was over the longer mapping: every line feed counted once.
TEST(DiskChangeMapped, TheCountGoesOnOverTheLongerMapping)
{
    TempDir dir;
    const std::string path = dir.Write("big", std::string(size_t{48} << 20, '\n'));
    CRecordingFeedback feedback;
    CKeloDoc::Io io;
    io.mapFrom = 1;
    CKeloDoc doc(feedback, io);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << std::string(size_t{3} << 20, '\n') << "end";
    }
    const CKeloDoc::Released old = doc.Extend();
    doc.AwaitLineCount();
    EXPECT_EQ(doc.Length(), (std::int64_t{51} << 20) + 3);
    EXPECT_EQ(doc.LineFeeds()->LineFeedsCounted(), std::int64_t{51} << 20);
    EXPECT_EQ(doc.LineFeeds()->Before(doc.Data(), doc.Length()), std::int64_t{51} << 20);
}

// A growth is read through the document's reader, as the load was: what it
// delivers is taken, short reads and interrupted ones go on, and a read that
// fails or ends early keeps only the bytes it gave, with their line feeds.
TEST(DiskChangeReader, AGrowthTakesWhatTheReaderDelivered)
{
    enum Reply { Give, Short, Interrupt, Fail, End };
    struct Case {
        const char* name;
        std::vector<Reply> replies; // of the growth's reads; the load's are Give
        std::string held;
    };
    const std::string start = "old\n", grown = "new one\nnew two\n";
    const Case cases[] = {
        {"whole", {Give}, start + grown},
        {"short and interrupted", {Short, Interrupt, Short, Give}, start + grown},
        {"a failure after some", {Short, Fail}, start + "new"},
        {"an early end", {Short, Short, End}, start + "new on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.Write("growing", start);
        size_t call = 0;
        bool growing = false;
        CKeloDoc::Io io;
        io.reader.pread = [&](int fd, void* buffer, size_t count, off_t at) -> ssize_t {
            const Reply reply = !growing ? Give : call < c.replies.size() ? c.replies[call++] : Give;
            switch (reply) {
            case Interrupt:
                errno = EINTR;
                return -1;
            case Fail:
                errno = EIO;
                return -1;
            case End:
                return 0;
            case Short:
                return ::pread(fd, buffer, std::min<size_t>(count, 3), at);
            case Give:
                break;
            }
            return ::pread(fd, buffer, count, at);
        };
        CRecordingFeedback feedback;
        CKeloDoc doc(feedback, io);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        growing = true;
        dir.Write("growing", start + grown);
        ASSERT_EQ(doc.LookAtDisk(), Change::Grew);
        doc.Extend();
        EXPECT_EQ(call, c.replies.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(doc.Data()), static_cast<size_t>(doc.Length())), c.held);
        ASSERT_NE(doc.LineFeeds(), nullptr);
        EXPECT_TRUE(doc.LineFeeds()->IsOf(doc.Length()));
        EXPECT_EQ(doc.LineFeeds()->LineFeedsCounted(), std::count(c.held.begin(), c.held.end(), '\n'));
        EXPECT_EQ(doc.Status().m_size, doc.Length());
        EXPECT_TRUE(feedback.reports.empty());
    }
}

} // namespace
