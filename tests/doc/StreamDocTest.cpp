// The document of a stream: standard input, here a pipe (or a terminal) that
// a writer thread fills in pieces.
#include "doc/KeloDoc.h"
#include "support/RecordingFeedback.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {

std::string Contents(const CKeloDoc& doc)
{
    return std::string(reinterpret_cast<const char*>(doc.Data()), static_cast<size_t>(doc.Length()));
}

// Both ends of a pipe, closed with the object unless closed before.
class Pipe {
public:
    explicit Pipe(int flags = 0)
    {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC | flags), 0);
        m_read = ends[0];
        m_write = ends[1];
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe()
    {
        CloseWriter();
        if (m_read >= 0)
            ::close(m_read);
    }
    [[nodiscard]] int Reader() const { return m_read; }
    void Write(const std::string& bytes) const
    {
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(m_write, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EAGAIN) {
                struct pollfd room {
                    m_write, POLLOUT, 0
                };
                ::poll(&room, 1, -1);
                continue;
            }
            ASSERT_GT(n, 0);
            done += static_cast<size_t>(n);
        }
    }
    void CloseWriter()
    {
        if (m_write >= 0)
            ::close(m_write);
        m_write = -1;
    }

private:
    int m_read = -1;
    int m_write = -1;
};

// Text of lines of random lengths, some empty, some longer than a pipe holds,
// and a few bytes of every value.
std::string Lines(size_t length, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < length) {
        const size_t line = random() % 8 == 0 ? random() % 100000 : random() % 120;
        for (size_t i = 0; i < line; ++i)
            text += static_cast<char>('a' + random() % 26);
        text += random() % 50 == 0 ? static_cast<char>(random() % 256) : '\n';
    }
    text.resize(length);
    return text;
}

// The index against a count of the bytes themselves, at offsets on both
// sides of the strides' ends.
void ExpectIndexOf(const CKeloDoc& doc, const std::string& bytes)
{
    const CLineFeedIndex* index = doc.LineFeeds();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->Covered(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_TRUE(index->IsOf(doc.Length()));
    const auto all = static_cast<std::int64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    EXPECT_EQ(index->LineFeedsCounted(), all);
    std::vector<std::int64_t> offsets{0, static_cast<std::int64_t>(bytes.size())};
    for (std::int64_t at = CLineFeedIndex::kStride; at < static_cast<std::int64_t>(bytes.size());
         at += CLineFeedIndex::kStride)
        offsets.insert(offsets.end(), {at - 1, at, at + 1});
    for (const std::int64_t at : offsets) {
        const auto before = std::count(bytes.begin(), bytes.begin() + std::min<std::int64_t>(at, bytes.size()), '\n');
        EXPECT_EQ(index->Before(doc.Data(), at), before) << at;
    }
    if (all > 0) {
        const std::int64_t last = index->OffsetAfterLineFeed(doc.Data(), all);
        EXPECT_EQ(last, static_cast<std::int64_t>(bytes.rfind('\n')) + 1);
    }
}

class StreamDocTest : public ::testing::Test {
protected:
    CRecordingFeedback feedback;
};

// What the pipe holds is read at once, and later reads add what came since,
// without waiting for more; the name, the status and the descriptor.
TEST_F(StreamDocTest, ReadsWhatHasArrivedWithoutWaiting)
{
    Pipe pipe;
    const int flags = ::fcntl(pipe.Reader(), F_GETFL);
    pipe.Write("first\nsecond");
    {
        CKeloDoc doc(feedback);
        ASSERT_TRUE(doc.OpenStream(pipe.Reader()));
        EXPECT_TRUE(doc.IsStream());
        EXPECT_EQ(Contents(doc), "first\nsecond");
        EXPECT_EQ(doc.PathName(), "(standard input)");
        EXPECT_EQ(doc.Status().m_szFullName, "(standard input)");
        EXPECT_EQ(doc.Status().m_size, 12);
        EXPECT_TRUE(doc.Status().m_attribute & CFileStatus::kReadOnly);
        EXPECT_GT(doc.Status().m_mtime, 0);
        EXPECT_FALSE(doc.Mapped());

        // The writer is still there and has written nothing more: the read
        // comes back with nothing (a wait here would never end).
        const CKeloDoc::StreamRead none = doc.ReadStream(false);
        EXPECT_EQ(none.bytesAdded, 0);
        EXPECT_FALSE(none.ended);
        EXPECT_FALSE(none.error);

        pipe.Write(" line\nthird\n");
        const CKeloDoc::StreamRead more = doc.ReadStream(false);
        EXPECT_EQ(more.bytesAdded, 12);
        EXPECT_FALSE(more.ended);
        EXPECT_EQ(Contents(doc), "first\nsecond line\nthird\n");
        EXPECT_EQ(doc.Status().m_size, 24);
        ExpectIndexOf(doc, "first\nsecond line\nthird\n");

        // A refresh cannot read a stream again: the bytes stay as they are.
        const unsigned char* data = doc.Data();
        const CKeloDoc::Released old = doc.ReloadFile();
        EXPECT_FALSE(old.data);
        EXPECT_EQ(doc.Data(), data);
        EXPECT_EQ(Contents(doc), "first\nsecond line\nthird\n");

        pipe.CloseWriter();
        const CKeloDoc::StreamRead end = doc.ReadStream(false);
        EXPECT_EQ(end.bytesAdded, 0);
        EXPECT_TRUE(end.ended);
        EXPECT_TRUE(doc.ReadStream(true).ended);
        EXPECT_EQ(doc.Length(), 24);
        EXPECT_TRUE(feedback.reports.empty());
    }
    // The descriptor stays open, with its flags as they were.
    EXPECT_EQ(::fcntl(pipe.Reader(), F_GETFL), flags);
}

TEST_F(StreamDocTest, AnEmptyStreamHasABlockOfLengthZero)
{
    Pipe pipe;
    pipe.CloseWriter();
    CKeloDoc doc(feedback);
    ASSERT_TRUE(doc.OpenStream(pipe.Reader()));
    EXPECT_NE(doc.Data(), nullptr);
    EXPECT_EQ(doc.Length(), 0);
    EXPECT_TRUE(doc.ReadStream(true).ended);
    EXPECT_EQ(doc.LineFeeds()->LineFeedsCounted(), 0);
}

// A writer that gives its bytes in pieces of every size, pausing between
// them: read to the end, everything arrives whole and counted, from a
// blocking descriptor and from one that is non-blocking already.
TEST_F(StreamDocTest, ToEndWaitsForASlowWriterAndTakesEveryPiece)
{
    const std::string text = Lines(3u << 20, 7);
    for (const int flags : {0, O_NONBLOCK}) {
        SCOPED_TRACE(flags);
        Pipe pipe(flags);
        std::thread writer([&pipe, &text] {
            std::mt19937 random(11);
            for (size_t at = 0; at < text.size();) {
                const size_t piece = std::min<size_t>(text.size() - at, 1 + random() % (300 << 10));
                pipe.Write(text.substr(at, piece));
                at += piece;
                if (random() % 4 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            pipe.CloseWriter();
        });
        CKeloDoc doc(feedback);
        const bool opened = doc.OpenStream(pipe.Reader());
        const std::int64_t first = doc.Length();
        const CKeloDoc::StreamRead rest = doc.ReadStream(true);
        writer.join();
        ASSERT_TRUE(opened);
        EXPECT_TRUE(rest.ended);
        EXPECT_FALSE(rest.error);
        EXPECT_EQ(first + rest.bytesAdded, static_cast<std::int64_t>(text.size()));
        ASSERT_EQ(doc.Length(), static_cast<std::int64_t>(text.size()));
        EXPECT_TRUE(Contents(doc) == text);
        EXPECT_EQ(doc.Status().m_size, doc.Length());
        ExpectIndexOf(doc, text);
    }
    EXPECT_TRUE(feedback.reports.empty());
}

// Reads without waiting, taken while the writer goes on, add up to the
// whole; the block moves when it grows (here it cannot grow in place), and
// the bytes move with it intact.
TEST_F(StreamDocTest, TheBlockMovesAsItGrowsAndKeepsEveryByte)
{
    const std::string text = Lines(9u << 20, 3);
    Pipe pipe;
    CKeloDoc doc(feedback);
    ASSERT_TRUE(doc.OpenStream(pipe.Reader()));
    const unsigned char* start = doc.Data();
    // A page of its own right after the first block keeps it from growing there.
    const long page = ::sysconf(_SC_PAGESIZE);
    void* fence = ::mmap(const_cast<unsigned char*>(start) + CKeloDoc::kStreamRoom, static_cast<size_t>(page),
                         PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    std::thread writer([&pipe, &text] {
        for (size_t at = 0; at < text.size(); at += 100000) {
            pipe.Write(text.substr(at, 100000));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        pipe.CloseWriter();
    });
    std::int64_t added = 0;
    int reads = 0;
    for (CKeloDoc::StreamRead read; !read.ended; ++reads) {
        read = doc.ReadStream(false);
        ASSERT_FALSE(read.error) << *read.error;
        added += read.bytesAdded;
        // What is there so far is the start of the text.
        ASSERT_LE(doc.Length(), static_cast<std::int64_t>(text.size()));
        ASSERT_EQ(std::memcmp(doc.Data(), text.data(), static_cast<size_t>(doc.Length())), 0) << doc.Length();
        if (read.bytesAdded == 0 && !read.ended)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    writer.join();
    EXPECT_GT(reads, 2);
    EXPECT_EQ(added, static_cast<std::int64_t>(text.size()));
    EXPECT_NE(doc.Data(), start);
    EXPECT_TRUE(Contents(doc) == text);
    ExpectIndexOf(doc, text);
    if (fence != MAP_FAILED)
        ::munmap(fence, static_cast<size_t>(page));
}

void NoteSignal(int)
{
}

// A read that a signal interrupts is made again: nothing is lost, and no
// error is seen.
TEST_F(StreamDocTest, AnInterruptedReadGoesOn)
{
    struct sigaction note {};
    note.sa_handler = &NoteSignal; // no SA_RESTART: the read returns EINTR
    struct sigaction old {};
    ASSERT_EQ(::sigaction(SIGUSR1, &note, &old), 0);
    Pipe pipe;
    const pthread_t reader = ::pthread_self();
    std::thread writer([&pipe, reader] {
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::pthread_kill(reader, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            pipe.Write("piece " + std::to_string(i) + "\n");
        }
        pipe.CloseWriter();
    });
    CKeloDoc doc(feedback);
    const bool opened = doc.OpenStream(pipe.Reader());
    const CKeloDoc::StreamRead read = doc.ReadStream(true);
    writer.join();
    ::sigaction(SIGUSR1, &old, nullptr);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(read.error);
    EXPECT_TRUE(read.ended);
    EXPECT_EQ(Contents(doc), "piece 0\npiece 1\npiece 2\npiece 3\npiece 4\n");
}

// A terminal whose other side went away fails its reads (EIO): the failure is
// said, the bytes read before it stay, and nothing more is read.
TEST_F(StreamDocTest, AFailedReadIsReportedAndKeepsTheBytesRead)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        GTEST_SKIP() << "no pseudo terminal here";
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    ASSERT_EQ(::write(slave, "typed", 5), 5);
    struct pollfd ready {
        master, POLLIN, 0
    };
    ASSERT_EQ(::poll(&ready, 1, 5000), 1);
    CKeloDoc doc(feedback);
    ASSERT_TRUE(doc.OpenStream(master));
    EXPECT_EQ(Contents(doc), "typed");
    ::close(slave);
    const CKeloDoc::StreamRead failed = doc.ReadStream(true);
    ASSERT_TRUE(failed.error);
    EXPECT_NE(failed.error->find("input/output error"), std::string::npos) << *failed.error;
    EXPECT_TRUE(failed.ended);
    EXPECT_EQ(Contents(doc), "typed");
    EXPECT_EQ(doc.Status().m_size, 5);
    // Reads of a failed stream add nothing and fail no more.
    const CKeloDoc::StreamRead after = doc.ReadStream(false);
    EXPECT_EQ(after.bytesAdded, 0);
    EXPECT_TRUE(after.ended);
    EXPECT_FALSE(after.error);
    EXPECT_TRUE(feedback.reports.empty()); // the caller says it
    ::close(master);
}

// Descriptors that give nothing to read: the open reports why, once, under
// the stream's name.
TEST_F(StreamDocTest, ADescriptorThatCannotBeReadIsReported)
{
    TempDir dir;
    struct Case {
        int fd;
        std::string cause;
    };
    const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const int writeOnly = ::open(dir.PathOf("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(writeOnly, 0);
    int closed = ::dup(folder);
    ::close(closed);
    for (const Case& c : {Case{folder, "folder"}, Case{writeOnly, "not open for reading"}, Case{closed, "not open"}}) {
        CRecordingFeedback failures;
        CKeloDoc doc(failures);
        EXPECT_FALSE(doc.OpenStream(c.fd)) << c.cause;
        ASSERT_EQ(failures.reports.size(), 1u) << c.cause;
        EXPECT_EQ(failures.reports[0].path, "(standard input)");
        EXPECT_NE(failures.reports[0].cause.find(c.cause), std::string::npos) << failures.reports[0].cause;
    }
    ::close(folder);
    ::close(writeOnly);

    CKeloDoc::Io io;
    io.allocate = [](size_t) { return CByteBlock(); };
    CKeloDoc starved(feedback, io);
    Pipe pipe;
    EXPECT_FALSE(starved.OpenStream(pipe.Reader()));
    ASSERT_EQ(feedback.reports.size(), 1u);
    EXPECT_NE(feedback.reports[0].cause.find("memory"), std::string::npos);
}

// Whatever the stream's reads reply, the document holds what they gave: an
// interrupted read is made again, an error ends the stream and keeps what
// came before, and a count past what was asked is not believed (nothing of
// it is taken). The replies are scripted; the pipe only makes polls ready.
TEST_F(StreamDocTest, TheStreamHoldsWhatItsReadsGaveOrTheirError)
{
    enum Reply { Give, Dry, Interrupt, Fail, TooMuch, End };
    struct Case {
        const char* name;
        std::vector<Reply> then; // after a first "abc" and a read that would wait
        std::string held;
        const char* error; // nullptr: none
    };
    const Case cases[] = {
        {"interrupted, then more", {Interrupt, Give, Interrupt, End}, "abcdef\n", nullptr},
        {"an error", {Give, Fail}, "abcdef\n", "input/output error"},
        {"more than asked", {TooMuch}, "abc", "input/output error"},
        {"more than asked after more", {Give, TooMuch, Give}, "abcdef\n", "input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Reply> replies{Give, Dry};
        replies.insert(replies.end(), c.then.begin(), c.then.end());
        size_t call = 0;
        int gives = 0;
        CKeloDoc::Io io;
        io.reader.read = [&](int, void* buffer, size_t count) -> ssize_t {
            const Reply reply = call < replies.size() ? replies[call++] : End;
            switch (reply) {
            case Give: {
                const char* piece = gives++ == 0 ? "abc" : "def\n";
                std::memcpy(buffer, piece, std::strlen(piece));
                return static_cast<ssize_t>(std::strlen(piece));
            }
            case Dry:
                errno = EAGAIN;
                return -1;
            case Interrupt:
                errno = EINTR;
                return -1;
            case Fail:
                errno = EIO;
                return -1;
            case TooMuch:
                std::memset(buffer, 'x', count);
                return static_cast<ssize_t>(count + 1);
            case End:
                break;
            }
            return 0;
        };
        Pipe pipe;
        pipe.CloseWriter();
        CRecordingFeedback told;
        CKeloDoc doc(told, io);
        ASSERT_TRUE(doc.OpenStream(pipe.Reader()));
        EXPECT_EQ(Contents(doc), "abc");
        const CKeloDoc::StreamRead read = doc.ReadStream(true);
        EXPECT_TRUE(read.ended);
        EXPECT_EQ(read.error.has_value(), c.error != nullptr);
        if (c.error && read.error) {
            EXPECT_NE(read.error->find(c.error), std::string::npos) << *read.error;
        }
        EXPECT_EQ(Contents(doc), c.held);
        EXPECT_EQ(read.bytesAdded, static_cast<std::int64_t>(c.held.size()) - 3);
        ExpectIndexOf(doc, c.held);
        EXPECT_TRUE(told.reports.empty());
    }
}

} // namespace
