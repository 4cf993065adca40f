#include "doc/KeloDoc.h"
#include "support/RecordingFeedback.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string Contents(const CKeloDoc& doc)
{
    return std::string(reinterpret_cast<const char*>(doc.Data()), static_cast<size_t>(doc.Length()));
}

class KeloDocTest : public ::testing::Test {
protected:
    // Expects one report naming the file, and that the document holds nothing.
    void ExpectRefused(CKeloDoc& doc, const std::string& path, const std::string& causeWords)
    {
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(feedback.reports.size(), 1u);
        EXPECT_EQ(feedback.reports[0].path, path);
        EXPECT_NE(feedback.reports[0].cause.find(causeWords), std::string::npos) << feedback.reports[0].cause;
        EXPECT_EQ(doc.Data(), nullptr);
        EXPECT_EQ(doc.Length(), 0);
        EXPECT_TRUE(doc.PathName().empty());
        EXPECT_EQ(feedback.waitDepth, 0);
    }

    TempDir dir;
    CRecordingFeedback feedback;
};

TEST_F(KeloDocTest, LoadsTheWholeFileAndItsStatus)
{
    const std::string bytes("line one\n\0\xff binary", 19);
    const std::string path = dir.Write(".hidden.bin", bytes);
    CKeloDoc doc(feedback);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(feedback.reports.empty());
    EXPECT_EQ(Contents(doc), bytes);
    EXPECT_EQ(doc.PathName(), path);
    const CFileStatus& status = doc.Status();
    EXPECT_EQ(status.m_size, 19);
    EXPECT_EQ(status.m_szFullName, path);
    EXPECT_TRUE(status.m_attribute & CFileStatus::kHidden);
    EXPECT_FALSE(status.m_attribute & (CFileStatus::kSystem | CFileStatus::kArchive | CFileStatus::kDirectory));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(status.m_mtime, st.st_mtime);
    EXPECT_GT(status.m_ctime, 0);
    EXPECT_GT(status.m_atime, 0);
    EXPECT_EQ(feedback.waits, 1);
    EXPECT_EQ(feedback.waitDepth, 0);
    EXPECT_FALSE(doc.OnNewDocument());
    // Reading never changes the file.
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(KeloDocTest, RelativePathsBecomeAbsoluteInTheStatus)
{
    dir.Write("rel.txt", "x");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    CKeloDoc doc(feedback);
    const bool opened = doc.OnOpenDocument("rel.txt");
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(opened);
    EXPECT_EQ(doc.Status().m_szFullName, dir.PathOf("rel.txt"));
}

TEST_F(KeloDocTest, AnEmptyFileHasABlockOfLengthZero)
{
    CKeloDoc doc(feedback);
    ASSERT_TRUE(doc.OnOpenDocument(dir.Write("empty", "")));
    EXPECT_NE(doc.Data(), nullptr);
    EXPECT_EQ(doc.Length(), 0);
}

TEST_F(KeloDocTest, RefusesWhatCannotBeRead)
{
    CKeloDoc missing(feedback);
    ExpectRefused(missing, dir.PathOf("nothing-here"), "does not exist");
    feedback.reports.clear();

    CKeloDoc folder(feedback);
    ExpectRefused(folder, dir.Path(), "folder");
    feedback.reports.clear();

    // A FIFO would block the open and the read: it is refused before either.
    const std::string fifo = dir.PathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CKeloDoc pipe(feedback);
    ExpectRefused(pipe, fifo, "pipe");
    feedback.reports.clear();

    CKeloDoc device(feedback);
    ExpectRefused(device, "/dev/null", "device");
    feedback.reports.clear();

    const std::string socketPath = dir.PathOf("sock");
    const BoundSocket bound(socketPath);
    ASSERT_TRUE(bound.Bound());
    CKeloDoc socketDoc(feedback);
    ExpectRefused(socketDoc, socketPath, "socket");
}

// No size is refused: a sparse file at and past the 32-bit limits asks for a
// block of its whole size (refused here, so that the test needs no memory of
// that size), and the failure named is the memory's.
TEST_F(KeloDocTest, FilesPastTheThirtyTwoBitRangeAskForTheirWholeSize)
{
    for (const long long size : {0x7FFFFFFFLL, 0x80000000LL, 0x100000001LL, 0x180000000LL}) {
        const std::string path = dir.PathOf("sparse");
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0); // sparse: no disk space is used
        ::close(fd);
        size_t asked = 0;
        CKeloDoc::Io io;
        io.mapFrom = SIZE_MAX; // the read path: a mapping would need no block
        io.allocate = [&asked](size_t n) {
            asked = n;
            return CByteBlock();
        };
        CRecordingFeedback sizeFeedback;
        CKeloDoc doc(sizeFeedback, io);
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(sizeFeedback.reports.size(), 1u);
        EXPECT_EQ(asked, static_cast<size_t>(size));
        EXPECT_NE(sizeFeedback.reports[0].cause.find("memory"), std::string::npos) << sizeFeedback.reports[0].cause;
    }
}

// Runs the check in a child process that has given up root (as root every
// file may be read and written); true when it held.
bool HoldsWithoutRoot(const std::function<bool()>& check)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(KeloDocTest, TheReadOnlyAttributeFollowsThePermissions)
{
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    for (const auto& [mode, readOnly] : {std::pair{0666, false}, {0444, true}}) {
        const std::string path = dir.Write(readOnly ? "locked" : "open", "bytes");
        ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
        EXPECT_TRUE(HoldsWithoutRoot([&path, readOnly = readOnly] {
            CRecordingFeedback childFeedback;
            CKeloDoc doc(childFeedback);
            return doc.OnOpenDocument(path) && ((doc.Status().m_attribute & CFileStatus::kReadOnly) != 0) == readOnly;
        })) << std::oct
            << mode;
    }
}

// As root every file is readable, so the check runs in a child process that
// has given up root.
TEST_F(KeloDocTest, RefusesAFileWithoutReadPermission)
{
    const std::string path = dir.Write("secret", "hidden bytes");
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        CRecordingFeedback childFeedback;
        CKeloDoc doc(childFeedback);
        const bool refused = !doc.OnOpenDocument(path) && childFeedback.reports.size() == 1 &&
                             childFeedback.reports[0].cause.find("permission") != std::string::npos &&
                             doc.Data() == nullptr && childFeedback.waitDepth == 0;
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Opens the file, then cuts it to `keep` bytes before the document reads it.
CKeloDoc::Io ShrinkAfterOpen(int keep)
{
    CKeloDoc::Io io;
    io.open = [keep](const std::string& path) {
        auto result = CReadOnlyFile::Open(path);
        EXPECT_EQ(::truncate(path.c_str(), keep), 0);
        return result;
    };
    return io;
}

TEST_F(KeloDocTest, AFileThatShrinksWhileReadIsReportedAndKeepsOnlyWhatWasRead)
{
    const std::string path = dir.Write("shrinking", "0123456789");
    CKeloDoc doc(feedback, ShrinkAfterOpen(4));
    EXPECT_FALSE(doc.OnOpenDocument(path));
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_NE(feedback.reports[0].cause.find("shorter"), std::string::npos);
    EXPECT_EQ(Contents(doc), "0123");
    EXPECT_EQ(feedback.waitDepth, 0);
}

// A document's block is a mapping of its own, zeroed, of whole pages; one the
// system cannot give is an empty block.
TEST(ByteBlock, IsWholePagesOrEmptyWhenMemoryIsExhausted)
{
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const std::vector<std::pair<size_t, size_t>> sizes = {
        {0, page},
        {1, page},
        {page, page},
        {page + 1, 2 * page},
        {CByteBlock::kHugePageSize + 3, CByteBlock::kHugePageSize + page}};
    for (const auto& [asked, given] : sizes) {
        const CByteBlock block = CByteBlock::Allocate(asked);
        ASSERT_TRUE(block) << asked;
        EXPECT_EQ(block.Size(), given) << asked;
        EXPECT_EQ(std::count(block.get(), block.get() + block.Size(), 0), static_cast<std::ptrdiff_t>(given));
    }
    EXPECT_FALSE(CByteBlock::Allocate(SIZE_MAX / 2));
    EXPECT_FALSE(CByteBlock::Allocate(SIZE_MAX));
    CByteBlock moved = CByteBlock::Allocate(10);
    moved.get()[9] = 'z';
    CByteBlock taken = std::move(moved);
    EXPECT_FALSE(moved);
    EXPECT_EQ(taken.get()[9], 'z');
}

// A block grown keeps its bytes, from an empty block, across the size from
// which huge pages are asked for, and when asked for less than it holds.
TEST(ByteBlock, GrowingKeepsTheBytes)
{
    CByteBlock block;
    ASSERT_TRUE(block.Grow(5));
    std::memcpy(block.get(), "abcde", 5);
    for (const size_t size : {size_t{3}, size_t{5000}, CByteBlock::kHugePageSize + 1, size_t{64} << 20}) {
        ASSERT_TRUE(block.Grow(size)) << size;
        EXPECT_GE(block.Size(), size);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.get()), 5), "abcde") << size;
        block.get()[block.Size() - 1] = 'z';
    }
    EXPECT_EQ(block.get()[(size_t{64} << 20) - 1], 'z');
    const size_t before = block.Size();
    EXPECT_FALSE(block.Grow(SIZE_MAX));
    EXPECT_EQ(block.Size(), before);
    EXPECT_EQ(block.get()[0], 'a');
}

TEST_F(KeloDocTest, ExhaustedMemoryIsReported)
{
    CKeloDoc::Io io;
    io.allocate = [](size_t) { return CByteBlock(); };
    CKeloDoc doc(feedback, io);
    ExpectRefused(doc, dir.Write("big", std::string(1000, 'x')), "memory");
}

// The line feeds are counted as the file is read, over all its bytes or over
// the bytes that were read of a file that shrank.
TEST_F(KeloDocTest, TheLineFeedsAreCountedWhileTheFileIsRead)
{
    std::string text;
    while (text.size() < 20u << 20)
        text += "a line of the file\n";
    CKeloDoc doc(feedback);
    ASSERT_TRUE(doc.OnOpenDocument(dir.Write("lines", text)));
    ASSERT_NE(doc.LineFeeds(), nullptr);
    EXPECT_EQ(doc.LineFeeds()->Covered(), doc.Length());
    const auto lines = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(doc.LineFeeds()->Before(doc.Data(), doc.Length()), lines);
    EXPECT_EQ(doc.LineFeeds()->Before(doc.Data(), 19 * 1000 + 5), 1000);

    CKeloDoc cut(feedback, ShrinkAfterOpen(19 * 3));
    EXPECT_FALSE(cut.OnOpenDocument(dir.Write("cut", text.substr(0, 19 * 10))));
    ASSERT_NE(cut.LineFeeds(), nullptr);
    EXPECT_EQ(cut.LineFeeds()->Covered(), 19 * 3);
    EXPECT_EQ(cut.LineFeeds()->Before(cut.Data(), 19 * 3), 3);
}

// A regular file that reports a size of 0 but has content is read to its end.
TEST_F(KeloDocTest, AFileThatReportsNoSizeIsReadToItsEnd)
{
    CKeloDoc status(feedback);
    ASSERT_TRUE(status.OnOpenDocument("/proc/self/status"));
    EXPECT_GT(status.Length(), 0);
    EXPECT_NE(Contents(status).find("Name:"), std::string::npos);
    EXPECT_EQ(status.Status().m_size, status.Length());
    ASSERT_NE(status.LineFeeds(), nullptr);
    EXPECT_EQ(status.LineFeeds()->Covered(), status.Length());
    // A file that is truly empty stays empty.
    CKeloDoc empty(feedback);
    ASSERT_TRUE(empty.OnOpenDocument(dir.Write("empty", "")));
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_NE(empty.Data(), nullptr);
    EXPECT_TRUE(feedback.reports.empty());
}

// What a plain loop of reads gives for a file, and how many reads gave bytes.
struct PlainRead {
    std::string bytes;
    int reads = 0;
};

PlainRead ReadInALoop(const char* path)
{
    PlainRead result;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return result;
    char buffer[64 << 10];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        result.bytes.append(buffer, static_cast<size_t>(n));
        ++result.reads;
    }
    ::close(fd);
    return result;
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// The text with every digit made a 0: the processors' clocks in /proc/cpuinfo
// may change between two reads, its lines and their names do not.
std::string WithoutFigures(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }, '0');
    return text;
}

// Pages of alternate protection, each a mapping of its own, for as long as
// the object lives.
class ManyMappings {
public:
    explicit ManyMappings(size_t pages) : m_size(pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE)))
    {
        m_pages = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        const size_t page = m_size / pages;
        for (size_t i = 0; Made() && i < pages; i += 2)
            if (::mprotect(static_cast<char*>(m_pages) + i * page, page, PROT_NONE) != 0)
                m_made = false;
    }
    ManyMappings(const ManyMappings&) = delete;
    ManyMappings& operator=(const ManyMappings&) = delete;
    ~ManyMappings()
    {
        if (m_pages != MAP_FAILED)
            ::munmap(m_pages, m_size);
    }
    [[nodiscard]] bool Made() const { return m_made && m_pages != MAP_FAILED; }

private:
    size_t m_size;
    void* m_pages;
    bool m_made = true;
};

// A file that reports a size of 0 and gives its content in many short reads
// (each a few kilobytes, far less than was asked for) is read to its end, not
// to the end of its first read.
TEST_F(KeloDocTest, AFileOfNoSizeThatComesInShortReadsIsReadToItsEnd)
{
    // What the processors are: the same in every read, up to the clock. On
    // a machine of many processors it comes in many reads.
    const PlainRead cpus = ReadInALoop("/proc/cpuinfo");
    CKeloDoc cpuDoc(feedback);
    ASSERT_TRUE(cpuDoc.OnOpenDocument("/proc/cpuinfo"));
    EXPECT_EQ(WithoutFigures(Contents(cpuDoc)), WithoutFigures(cpus.bytes));
    EXPECT_EQ(cpuDoc.Status().m_size, cpuDoc.Length());
    ASSERT_NE(cpuDoc.LineFeeds(), nullptr);
    EXPECT_EQ(cpuDoc.LineFeeds()->Covered(), cpuDoc.Length());

    // This process's mappings, made many by pages of alternate protection
    // so that they come in many reads. They change as the process allocates,
    // so the document is held against a plain read made just after it: both
    // begin and end with the same mapping, both name this program's own
    // mappings alike, and the document holds more than one read's worth.
    const ManyMappings mappings(600);
    ASSERT_TRUE(mappings.Made());
    CKeloDoc mapsDoc(feedback);
    ASSERT_TRUE(mapsDoc.OnOpenDocument("/proc/self/maps"));
    const PlainRead maps = ReadInALoop("/proc/self/maps");
    ASSERT_GE(maps.reads, 2) << "/proc/self/maps comes in one read here";
    const std::string held = Contents(mapsDoc);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.back(), '\n');
    const auto heldLines = LinesOf(held);
    const auto plainLines = LinesOf(maps.bytes);
    EXPECT_GT(held.size(), maps.bytes.size() / static_cast<size_t>(maps.reads));
    EXPECT_EQ(heldLines.front(), plainLines.front());
    EXPECT_EQ(heldLines.back(), plainLines.back());
    EXPECT_NEAR(static_cast<double>(heldLines.size()), static_cast<double>(plainLines.size()), 8.0);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    auto naming = [&self](const std::vector<std::string>& lines) {
        std::vector<std::string> mine;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(mine),
                     [&self](const std::string& line) { return line.ends_with(self); });
        return mine;
    };
    EXPECT_FALSE(naming(plainLines).empty());
    EXPECT_EQ(naming(heldLines), naming(plainLines));
    EXPECT_EQ(mapsDoc.Status().m_size, mapsDoc.Length());
    EXPECT_TRUE(feedback.reports.empty());
}

// The files of the kernel's pseudo file systems report a size that is not
// their length (a page under /sys): each is read to its end and holds what
// was read, as a plain read of it gives.
TEST_F(KeloDocTest, KernelFilesHoldWhatTheyGiveWhateverTheirSize)
{
    const char* files[] = {"/sys/class/net/lo/address", "/sys/class/net/lo/mtu",
                           "/sys/kernel/mm/transparent_hugepage/enabled", "/proc/sys/kernel/ostype", "/proc/version"};
    int checked = 0;
    for (const char* path : files) {
        if (::access(path, R_OK) != 0)
            continue;
        const std::string expected = ReadFileBytes(path);
        CKeloDoc doc(feedback);
        ASSERT_TRUE(doc.OnOpenDocument(path)) << path << ": " << feedback.reports.back().cause;
        EXPECT_EQ(Contents(doc), expected) << path;
        EXPECT_EQ(doc.Status().m_size, doc.Length()) << path;
        ASSERT_NE(doc.LineFeeds(), nullptr);
        EXPECT_EQ(doc.LineFeeds()->Covered(), doc.Length());
        ++checked;
    }
    ASSERT_GT(checked, 0) << "no kernel file to read";
    EXPECT_TRUE(feedback.reports.empty());
    EXPECT_EQ(feedback.waitDepth, 0);
}

// Opens the file, then puts the read end of a pipe in the place of its
// descriptor (the lowest free one, which the open takes): a file that reports
// no size and gives what is in the pipe, waiting for more while the pipe's
// writer is open, as a kernel log does.
CKeloDoc::Io PipeInPlaceOfTheFile(int pipeRead)
{
    CKeloDoc::Io io;
    io.open = [pipeRead](const std::string& path) {
        const int next = ::dup(0);
        ::close(next);
        auto result = CReadOnlyFile::Open(path);
        char target[256] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(next);
        EXPECT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(std::filesystem::path(target).filename(), std::filesystem::path(path).filename())
            << "the file is not at descriptor " << next;
        EXPECT_EQ(::dup2(pipeRead, next), next);
        return result;
    };
    return io;
}

// A file that would wait for data is never waited for: one that has nothing
// at once gives no data, one that runs dry holds what it gave.
TEST_F(KeloDocTest, AFileThatWouldWaitIsNeverWaitedFor)
{
    struct Case {
        std::string given;
        bool writerStaysOpen;
        bool opens;
    };
    const Case cases[] = {
        {"", true, false},
        {"<6>kernel: one message\n", true, true},
        {std::string(200 << 10, 'k'), true, true}, // more than one read takes
        {"all of it\n", false, true},
        {"", false, true}, // at its end at once: an empty file
    };
    for (const Case& c : cases) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ASSERT_GE(::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20), static_cast<int>(c.given.size()));
        ASSERT_EQ(::write(ends[1], c.given.data(), c.given.size()), static_cast<ssize_t>(c.given.size()));
        if (!c.writerStaysOpen)
            ::close(ends[1]);
        CRecordingFeedback waiting;
        CKeloDoc doc(waiting, PipeInPlaceOfTheFile(ends[0]));
        EXPECT_EQ(doc.OnOpenDocument("/proc/self/status"), c.opens) << c.given.size();
        if (c.opens) {
            EXPECT_TRUE(waiting.reports.empty());
            EXPECT_EQ(Contents(doc), c.given);
            EXPECT_EQ(doc.Status().m_size, doc.Length());
        } else {
            ASSERT_EQ(waiting.reports.size(), 1u);
            EXPECT_NE(waiting.reports[0].cause.find("gives no data"), std::string::npos) << waiting.reports[0].cause;
            EXPECT_EQ(doc.Data(), nullptr);
        }
        EXPECT_EQ(waiting.waitDepth, 0);
        ::close(ends[0]);
        if (c.writerStaysOpen)
            ::close(ends[1]);
    }
}

TEST_F(KeloDocTest, ReloadPicksUpTheNewContentsAndStatus)
{
    const std::string path = dir.Write("grow", "short");
    CKeloDoc doc(feedback);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    dir.Write("grow", "a longer text");
    doc.ReloadFile();
    EXPECT_EQ(Contents(doc), "a longer text");
    EXPECT_EQ(doc.Status().m_size, 13);
    EXPECT_TRUE(feedback.reports.empty());
}

TEST_F(KeloDocTest, ReloadOfAVanishedFileLeavesNoBuffer)
{
    const std::string path = dir.Write("vanishing", "bytes");
    CKeloDoc doc(feedback);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(::unlink(path.c_str()), 0);
    const unsigned char* shown = doc.Data();
    const CKeloDoc::Released old = doc.ReloadFile();
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(feedback.reports[0].path, path);
    // The old bytes are still there for whoever shows them.
    ASSERT_EQ(old.data.get(), shown);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shown), 5), "bytes");
    ASSERT_NE(old.lineFeeds, nullptr);
    EXPECT_EQ(old.lineFeeds->Covered(), 5);
    EXPECT_EQ(doc.Data(), nullptr);
    EXPECT_EQ(doc.Length(), 0);
    EXPECT_EQ(doc.PathName(), path);
}

// Refresh after the file changed under it: cut to nothing, replaced by a
// folder, grown while it is read.
TEST_F(KeloDocTest, ReloadFollowsWhatBecameOfTheFile)
{
    const std::string path = dir.Write("changing", "some bytes\n");
    CKeloDoc doc(feedback);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    doc.ReloadFile();
    EXPECT_TRUE(feedback.reports.empty());
    EXPECT_NE(doc.Data(), nullptr);
    EXPECT_EQ(doc.Length(), 0);

    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    doc.ReloadFile();
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_NE(feedback.reports[0].cause.find("folder"), std::string::npos);
    EXPECT_EQ(doc.Data(), nullptr);
    ASSERT_EQ(::rmdir(path.c_str()), 0);

    // Bytes added after the size was taken are not read: the document holds
    // the file as it was when opened.
    dir.Write("changing", "0123456789");
    CKeloDoc::Io io;
    io.open = [](const std::string& p) {
        auto result = CReadOnlyFile::Open(p);
        const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND);
        EXPECT_EQ(::write(fd, "more", 4), 4);
        ::close(fd);
        return result;
    };
    CKeloDoc growing(feedback, io);
    ASSERT_TRUE(growing.OnOpenDocument(path));
    EXPECT_EQ(Contents(growing), "0123456789");
}

TEST_F(KeloDocTest, ReloadAfterAShortReadKeepsOnlyTheBytesRead)
{
    const std::string path = dir.Write("cut", "abcdefgh");
    int opens = 0;
    CKeloDoc::Io io;
    io.open = [&opens](const std::string& p) {
        auto result = CReadOnlyFile::Open(p);
        if (++opens == 2) {
            EXPECT_EQ(::truncate(p.c_str(), 3), 0);
        }
        return result;
    };
    CKeloDoc doc(feedback, io);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.ReloadFile();
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(Contents(doc), "abc");
    EXPECT_EQ(feedback.waitDepth, 0);
}

// A reader that serves a source's bytes as a script says, call by call; once
// the script is done it gives what it is asked for. It stands in for pread on
// a file of the source's size, and for read on an empty file read to its end.
class ScriptedReader {
public:
    struct Step {
        enum Kind { Give, Interrupt, Fail, End, TooMuch } kind;
        size_t most = 0; // for Give: at most this many bytes
    };
    ScriptedReader(std::string source, std::vector<Step> steps) : m_source(std::move(source)), m_steps(std::move(steps))
    {
    }

    CReadOnlyFile::Reader Reader()
    {
        CReadOnlyFile::Reader reader;
        reader.pread = [this](int, void* buffer, size_t count, off_t at) {
            return Serve(buffer, count, static_cast<size_t>(at));
        };
        reader.read = [this](int, void* buffer, size_t count) {
            const ssize_t n = Serve(buffer, count, m_cursor);
            m_cursor += static_cast<size_t>(std::max<ssize_t>(n, 0));
            return n;
        };
        return reader;
    }
    [[nodiscard]] int Calls() const { return m_calls; }

private:
    ssize_t Serve(void* buffer, size_t count, size_t at)
    {
        const Step step = m_calls < static_cast<int>(m_steps.size()) ? m_steps[static_cast<size_t>(m_calls)]
                                                                     : Step{Step::Give, count};
        ++m_calls;
        switch (step.kind) {
        case Step::Interrupt:
            errno = EINTR;
            return -1;
        case Step::Fail:
            errno = EIO;
            return -1;
        case Step::End:
            return 0;
        case Step::TooMuch:
            return static_cast<ssize_t>(count + 1);
        case Step::Give:
            break;
        }
        const size_t n = std::min({count, step.most, m_source.size() - std::min(at, m_source.size())});
        std::memcpy(buffer, m_source.data() + at, n);
        return static_cast<ssize_t>(n);
    }

    std::string m_source;
    std::vector<Step> m_steps;
    size_t m_cursor = 0;
    int m_calls = 0;
};

// Whatever the reader does, the document holds what it reported it read, or
// reports a clear cause: short reads and interrupted ones go on, an error or
// an early end stops the read, and a count past what was asked is not
// believed. A sized file goes through pread, one read to its end through read.
TEST_F(KeloDocTest, TheDocumentHoldsWhatItsReaderReportedOrAClearError)
{
    using Step = ScriptedReader::Step;
    const std::string source = "0123456789abcdefghij";
    struct Case {
        const char* name;
        bool toEnd;
        std::vector<Step> steps;
        bool opens;
        std::string held; // what the document holds after
        const char* cause;
    };
    const Case cases[] = {
        {"short reads", false, {{Step::Give, 3}, {Step::Give, 1}, {Step::Give, 7}, {Step::Give, 2}}, true, source, ""},
        {"interrupted",
         false,
         {{Step::Interrupt}, {Step::Give, 5}, {Step::Interrupt}, {Step::Interrupt}},
         true,
         source,
         ""},
        {"an error", false, {{Step::Give, 4}, {Step::Fail}}, false, "", "input/output error"},
        {"an early end", false, {{Step::Give, 4}, {Step::End}}, false, "0123", "shorter"},
        {"more than asked", false, {{Step::Give, 4}, {Step::TooMuch}}, false, "", "input/output error"},
        {"to its end, short and interrupted",
         true,
         {{Step::Give, 3}, {Step::Interrupt}, {Step::Give, 6}},
         true,
         source,
         ""},
        {"to its end, an early end", true, {{Step::Give, 3}, {Step::End}}, true, "012", ""},
        {"to its end, an error", true, {{Step::Give, 3}, {Step::Fail}}, false, "", "input/output error"},
        {"to its end, more than asked", true, {{Step::Give, 3}, {Step::TooMuch}}, false, "", "input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingFeedback told;
        ScriptedReader scripted(source, c.steps);
        CKeloDoc::Io io;
        io.reader = scripted.Reader();
        CKeloDoc doc(told, io);
        const std::string path = dir.Write("scripted", c.toEnd ? "" : source);
        EXPECT_EQ(doc.OnOpenDocument(path), c.opens);
        EXPECT_GE(scripted.Calls(), static_cast<int>(c.steps.size()));
        EXPECT_FALSE(doc.GivenUp());
        if (c.opens) {
            EXPECT_TRUE(told.reports.empty());
            EXPECT_EQ(doc.Status().m_size, static_cast<std::int64_t>(c.held.size()));
            ASSERT_NE(doc.LineFeeds(), nullptr);
            EXPECT_EQ(doc.LineFeeds()->Covered(), doc.Length());
        } else {
            ASSERT_EQ(told.reports.size(), 1u);
            EXPECT_NE(told.reports[0].cause.find(c.cause), std::string::npos) << told.reports[0].cause;
        }
        EXPECT_EQ(c.held.empty() && !c.opens ? std::string() : Contents(doc), c.held);
        if (!c.opens && c.held.empty()) {
            EXPECT_EQ(doc.Data(), nullptr);
        }
        // The progress is told after every stretch that gave bytes, up to all of them.
        ASSERT_FALSE(told.progress.empty());
        for (size_t i = 0; i < told.progress.size(); ++i) {
            EXPECT_EQ(told.progress[i].total, c.toEnd ? -1 : static_cast<std::int64_t>(source.size()));
            if (i > 0) {
                EXPECT_GT(told.progress[i].done, told.progress[i - 1].done);
            }
        }
        if (c.opens) {
            EXPECT_EQ(told.progress.back().done, static_cast<std::int64_t>(c.held.size()));
        }
        EXPECT_EQ(told.waitDepth, 0);
    }
}

// A load that fails over a document that holds bytes leaves them as they
// were, with their own line feeds, whatever the failed read had counted.
TEST_F(KeloDocTest, AFailedLoadKeepsTheBytesHeldAndTheirIndex)
{
    using Step = ScriptedReader::Step;
    const std::string source = "0\n2\n4\n6\n8\n";
    ScriptedReader scripted(source, {{Step::Give, 100}, {Step::Give, 7}, {Step::Fail}});
    CKeloDoc::Io io;
    io.reader = scripted.Reader();
    CKeloDoc doc(feedback, io);
    ASSERT_TRUE(doc.OnOpenDocument(dir.Write("first", "0\n2\n")));
    EXPECT_FALSE(doc.OnOpenDocument(dir.Write("second", source)));
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_EQ(Contents(doc), "0\n2\n");
    ASSERT_NE(doc.LineFeeds(), nullptr);
    EXPECT_EQ(doc.LineFeeds()->Covered(), 4);
    EXPECT_EQ(doc.LineFeeds()->LineFeedsCounted(), 2);
    EXPECT_EQ(doc.LineFeeds()->Before(doc.Data(), 4), 2);
}

// Reads ask for stretches of a size that follows how fast they come: fast
// ones grow, up to 8 MiB, slow ones shrink, so that a slow disk still tells its
// progress often.
TEST_F(KeloDocTest, ReadStretchesFollowTheSpeedOfTheReads)
{
    const std::string path = dir.Write("stretches", std::string(40u << 20, 'x'));
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow" : "fast");
        std::vector<size_t> asked;
        CKeloDoc::Io io;
        // The fast reads are of memory, far quicker than a stretch is allowed
        // to take even on a loaded machine.
        io.reader.pread = [&](int fd, void* buffer, size_t count, off_t at) -> ssize_t {
            asked.push_back(count);
            if (!slow) {
                std::memset(buffer, 'x', count);
                return static_cast<ssize_t>(count);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            return ::pread(fd, buffer, count, at);
        };
        // The slow one is given up after a few stretches.
        if (slow)
            feedback.continueLoad = [&asked](std::int64_t, std::int64_t) { return asked.size() < 4; };
        CKeloDoc doc(feedback, io);
        EXPECT_EQ(doc.OnOpenDocument(path), !slow);
        ASSERT_GE(asked.size(), 4u);
        EXPECT_EQ(asked[0], size_t{1} << 20);
        if (slow) {
            EXPECT_TRUE(doc.GivenUp());
            EXPECT_EQ(asked[3], size_t{128} << 10);
        } else {
            // Growing, never past 8 MiB; all of it once a few reads came fast.
            EXPECT_GT(*std::max_element(asked.begin(), asked.end()), size_t{1} << 20);
            EXPECT_LE(*std::max_element(asked.begin(), asked.end()), size_t{8} << 20);
            EXPECT_EQ(Contents(doc).size(), size_t{40} << 20);
        }
    }
    EXPECT_TRUE(feedback.reports.empty());
}

// A read the user gives up leaves no bytes and reports nothing, whether the
// file has a size or is read to its end; the next load starts afresh.
TEST_F(KeloDocTest, AReadGivenUpLeavesNothingAndReportsNothing)
{
    const std::string sized = dir.Write("sized", std::string(3u << 20, 'y'));
    for (const std::string& path : {sized, std::string("/proc/self/status")}) {
        SCOPED_TRACE(path);
        CRecordingFeedback told;
        told.continueLoad = [](std::int64_t, std::int64_t) { return false; };
        CKeloDoc doc(told);
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_TRUE(doc.GivenUp());
        EXPECT_TRUE(told.reports.empty());
        EXPECT_EQ(told.progress.size(), 1u);
        EXPECT_EQ(doc.Data(), nullptr);
        EXPECT_EQ(doc.Length(), 0);
        EXPECT_EQ(doc.LineFeeds(), nullptr);
        EXPECT_TRUE(doc.PathName().empty());
        EXPECT_EQ(told.waitDepth, 0);

        told.continueLoad = {};
        EXPECT_TRUE(doc.OnOpenDocument(path));
        EXPECT_FALSE(doc.GivenUp());
        EXPECT_GT(doc.Length(), 0);
    }
}

// A reload given up keeps what the document held, read or mapped, with its
// line feeds and status, and hands back nothing; the next reload reads anew.
TEST_F(KeloDocTest, AReloadGivenUpKeepsTheOldBytes)
{
    for (const bool mapped : {false, true}) {
        SCOPED_TRACE(mapped ? "mapped" : "read");
        const std::string path = dir.Write("reloaded", "old one\nold two\n");
        int maps = 0;
        CKeloDoc::Io io;
        io.mapFrom = mapped ? 1 : CKeloDoc::kMapFrom;
        // Only the first load maps: the reload reads, and can be given up.
        io.map = [&maps](int fd, size_t length) { return ++maps == 1 ? CMappedFile::Map(fd, length) : CMappedFile(); };
        CRecordingFeedback told;
        CKeloDoc doc(told, io);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        ASSERT_EQ(doc.Mapped(), mapped);
        const unsigned char* shown = doc.Data();
        const CFileStatus status = doc.Status();
        // A new file in the old one's place: a mapping keeps showing the old.
        ASSERT_EQ(std::rename(dir.Write("replacement", "the new contents, longer\n").c_str(), path.c_str()), 0);

        told.continueLoad = [](std::int64_t, std::int64_t) { return false; };
        const CKeloDoc::Released old = doc.ReloadFile();
        EXPECT_TRUE(doc.GivenUp());
        EXPECT_TRUE(told.reports.empty());
        EXPECT_EQ(old.data.get(), nullptr);
        EXPECT_FALSE(old.mapped);
        EXPECT_EQ(old.lineFeeds, nullptr);
        EXPECT_EQ(doc.Data(), shown);
        EXPECT_EQ(doc.Mapped(), mapped);
        EXPECT_EQ(Contents(doc), "old one\nold two\n");
        EXPECT_EQ(doc.Status().m_size, status.m_size);
        EXPECT_EQ(doc.PathName(), path);
        doc.AwaitLineCount();
        ASSERT_NE(doc.LineFeeds(), nullptr);
        EXPECT_EQ(doc.LineFeeds()->Covered(), doc.Length());
        EXPECT_EQ(doc.LineFeeds()->Before(doc.Data(), doc.Length()), 2);

        told.continueLoad = {};
        doc.ReloadFile();
        EXPECT_FALSE(doc.GivenUp());
        EXPECT_EQ(Contents(doc), "the new contents, longer\n");
        EXPECT_TRUE(told.reports.empty());
    }
}

} // namespace
