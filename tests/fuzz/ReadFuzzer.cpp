// Fuzzes the document's read loop: a file that says one size and gives what
// the fuzzer says, call by call (short reads, interruptions, errors, an early
// end, more than was asked), allocations and mappings that fail, a user who
// gives up, a reload, a file that grows and is followed, and a stream. The
// file is a memory file named through /proc/self/fd, so nothing on disk is
// touched; its reads go through the document's reader seam. After each step
// the document holds exactly the bytes the reader delivered, with their line
// feeds, or it reported one clear error and kept what it had.

#include "doc/KeloDoc.h"
#include "support/RecordingFeedback.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>

#include <unistd.h>

namespace {

using Bytes = std::vector<unsigned char>;

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

std::int64_t LineFeeds(const unsigned char* bytes, std::int64_t n)
{
    return static_cast<std::int64_t>(std::count(bytes, bytes + n, '\n'));
}

// The file: a memory file of the size it says, holding the bytes a mapping
// shows; its reads give `source`, which may be shorter or longer than that.
class FakeFile {
public:
    FakeFile() : m_fd(::memfd_create("kelo-read-fuzz", MFD_CLOEXEC))
    {
        Check(m_fd >= 0, "a memory file can be made");
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    FakeFile(const FakeFile&) = delete;
    FakeFile& operator=(const FakeFile&) = delete;
    ~FakeFile() { ::close(m_fd); }

    void Set(std::int64_t size, Bytes gives)
    {
        m_size = size;
        source = std::move(gives);
        Check(::ftruncate(m_fd, 0) == 0 && ::ftruncate(m_fd, size) == 0, "the memory file takes its size");
        // What the file holds stays as set, also when its reads give more later.
        m_holds.assign(source.begin(),
                       source.begin() + std::min<std::int64_t>(size, static_cast<std::int64_t>(source.size())));
        Check(::pwrite(m_fd, m_holds.data(), m_holds.size(), 0) == static_cast<ssize_t>(m_holds.size()),
              "the memory file takes its bytes");
    }
    // What a mapping of the file shows at an offset: its bytes, zeros past their end.
    [[nodiscard]] unsigned char Shown(std::int64_t at) const
    {
        return at < static_cast<std::int64_t>(m_holds.size()) ? m_holds[static_cast<size_t>(at)] : 0;
    }
    [[nodiscard]] std::int64_t Size() const { return m_size; }
    [[nodiscard]] int Descriptor() const { return m_fd; }
    [[nodiscard]] const std::string& Path() const { return m_path; }

    Bytes source;

private:
    int m_fd;
    std::string m_path;
    std::int64_t m_size = 0;
    Bytes m_holds;
};

FakeFile& File()
{
    static FakeFile file;
    return file;
}

// The reader: each call does what the fuzzer says next, and what it delivered
// is kept, by offset for pread and in order for read.
class Reads {
public:
    explicit Reads(FuzzedDataProvider& in) : m_in(in) {}

    CReadOnlyFile::Reader Reader()
    {
        CReadOnlyFile::Reader reader;
        reader.pread = [this](int, void* buffer, size_t count, off_t at) {
            return Serve(buffer, count, static_cast<size_t>(at), false);
        };
        reader.read = [this](int, void* buffer, size_t count) { return Serve(buffer, count, m_cursor, true); };
        return reader;
    }

    // Forgets what the replies were, before the next step.
    void Start()
    {
        failed = ended = dry = lastInterrupted = false;
        calls = 0;
    }
    // The bytes delivered in a run from `from`, by offset.
    [[nodiscard]] std::int64_t RunFrom(std::int64_t from) const
    {
        auto at = static_cast<size_t>(from);
        while (at < got.size() && got[at])
            ++at;
        return static_cast<std::int64_t>(at) - from;
    }
    // A new descriptor reads from the start.
    void Rewind() { m_cursor = 0; }
    // Whether the reads stand for a stream, which has nothing yet where a file ends.
    bool streaming = false;
    void ForgetOffsets()
    {
        image.clear();
        got.clear();
    }

    Bytes image; // delivered by pread, by offset
    std::vector<bool> got;
    Bytes streamed;               // delivered by read, in order
    bool failed = false;          // a reply that is no data and no proper end: an error, or more than asked
    bool ended = false;           // a reply of 0
    bool dry = false;             // a reply that it would wait
    bool lastInterrupted = false; // the last reply was an interruption
    int calls = 0;

private:
    ssize_t Serve(void* buffer, size_t count, size_t at, bool inOrder)
    {
        ++calls;
        lastInterrupted = false;
        Bytes& source = File().source;
        const size_t left = source.size() - std::min(at, source.size());
        size_t n = std::min(count, left);
        switch (m_in.ConsumeIntegralInRange(0, 10)) {
        case 2:
            n = std::min(n, m_in.ConsumeIntegralInRange<size_t>(1, 97));
            break;
        case 3:
            lastInterrupted = true;
            errno = EINTR;
            return -1;
        case 4:
            dry = true;
            errno = EAGAIN;
            return -1;
        case 5:
            failed = true;
            errno = EIO;
            return -1;
        case 6:
            failed = true;
            errno = m_in.PickValueInArray({ENOMEM, EBADF, EFAULT, EISDIR, EOVERFLOW, ENXIO});
            return -1;
        case 7:
            ended = true;
            return 0;
        case 8: {
            // Fills what was asked and claims more: a count never to be believed.
            failed = true;
            if (n > 0)
                std::memcpy(buffer, source.data() + at, n);
            return static_cast<ssize_t>(count + m_in.ConsumeIntegralInRange<size_t>(1, 4096));
        }
        case 9: {
            // The file grows while it is read.
            const Bytes more = m_in.ConsumeBytes<unsigned char>(m_in.ConsumeIntegralInRange<size_t>(1, 64));
            source.insert(source.end(), more.begin(), more.end());
            n = std::min(count, source.size() - std::min(at, source.size()));
            break;
        }
        default:
            break;
        }
        if (n == 0) {
            // A stream that has given all it has may give more later.
            if (streaming && m_in.remaining_bytes() > 0 && m_in.ConsumeBool()) {
                dry = true;
                errno = EAGAIN;
                return -1;
            }
            ended = true;
            return 0;
        }
        std::memcpy(buffer, source.data() + at, n);
        if (inOrder) {
            streamed.insert(streamed.end(), source.begin() + static_cast<std::ptrdiff_t>(at),
                            source.begin() + static_cast<std::ptrdiff_t>(at + n));
            m_cursor += n;
        } else {
            if (image.size() < at + n) {
                image.resize(at + n);
                got.resize(at + n);
            }
            std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(at), n,
                        image.begin() + static_cast<std::ptrdiff_t>(at));
            std::fill_n(got.begin() + static_cast<std::ptrdiff_t>(at), n, true);
        }
        return static_cast<ssize_t>(n);
    }

    FuzzedDataProvider& m_in;
    size_t m_cursor = 0;
};

// What the document should hold: bytes read (kept here) or mapped (the file's own).
struct Held {
    bool any = false;
    bool mapped = false;
    Bytes bytes;
    // False once the file changed under a mapping: its line feeds were
    // counted of other bytes.
    bool indexKnown = true;
};

class Session {
public:
    explicit Session(FuzzedDataProvider& in) : m_in(in), m_reads(in), m_doc(m_feedback, MakeIo()) {}

    void Run()
    {
        for (int step = 0; step < 12 && m_in.remaining_bytes() > 0; ++step) {
            switch (m_in.ConsumeIntegralInRange(0, 3)) {
            case 0:
                Load(false);
                break;
            case 1:
                Load(true);
                break;
            case 2:
                Grow();
                break;
            default:
                Stream();
                return;
            }
        }
    }

private:
    CKeloDoc::Io MakeIo()
    {
        CKeloDoc::Io io;
        io.mapFrom = m_in.PickValueInArray<size_t>({SIZE_MAX, SIZE_MAX, 1, 2048});
        io.open = [this](const std::string& path) {
            if (m_in.ConsumeIntegralInRange(0, 15) == 15) {
                m_openRefused = true;
                return CReadOnlyFile::OpenResult{std::nullopt, FileError{"The file does not exist."}};
            }
            Check(path == File().Path(), "the document opens the path it was given");
            return CReadOnlyFile::Open(path);
        };
        io.allocate = [this](size_t n) {
            if (m_in.ConsumeIntegralInRange(0, 15) == 15) {
                m_allocRefused = true;
                return CByteBlock();
            }
            return CByteBlock::Allocate(n);
        };
        io.map = [this](int fd, size_t n) {
            if (m_in.ConsumeIntegralInRange(0, 7) == 7)
                return CMappedFile();
            return CMappedFile::Map(fd, n);
        };
        io.reader = m_reads.Reader();
        m_feedback.continueLoad = [this](std::int64_t done, std::int64_t total) {
            Check(done > m_lastDone, "the progress goes forwards");
            Check(total < 0 || done <= total, "the progress stays within the size");
            m_lastDone = done;
            return m_in.ConsumeIntegralInRange(0, 31) != 31;
        };
        return io;
    }

    void StartStep()
    {
        m_reads.Start();
        m_reads.ForgetOffsets();
        m_reads.Rewind();
        m_openRefused = m_allocRefused = false;
        m_lastDone = 0;
        m_reports = m_feedback.reports.size();
    }

    // Sets the file's size and what its reads give: the size, give or take
    // a little, or bytes the file gains after what it had.
    void SetFile(std::int64_t least, bool appending)
    {
        // No count is running over a mapping while the file changes.
        m_doc.AwaitLineCount();
        if (m_held.mapped)
            m_held.indexKnown = false;
        const auto size = m_in.ConsumeIntegralInRange<std::int64_t>(least, least + 3000);
        Bytes gives = appending ? File().source : Bytes();
        gives.resize(static_cast<size_t>(least)); // what a mapping shows of the old size
        const auto more = static_cast<size_t>(std::max<std::int64_t>(
            size - static_cast<std::int64_t>(gives.size()) + m_in.ConsumeIntegralInRange(-64, 64), 0));
        const Bytes added = m_in.ConsumeBytes<unsigned char>(more);
        gives.insert(gives.end(), added.begin(), added.end());
        File().Set(size, std::move(gives));
    }

    // The document holds what it should, with the line feeds of those bytes.
    void CheckHolds(const Held& held, bool indexToo) const
    {
        if (!held.any) {
            Check(m_doc.Data() == nullptr && m_doc.Length() == 0 && m_doc.LineFeeds() == nullptr,
                  "a document without bytes holds none");
            return;
        }
        Check(m_doc.Data() != nullptr, "a document with bytes has them");
        Check(m_doc.Mapped() == held.mapped, "the bytes are mapped or read as they were taken");
        const std::int64_t length = m_doc.Length();
        const unsigned char* data = m_doc.Data();
        if (held.mapped) {
            // A mapping of a file cut shorter reads as zeros from where the
            // cut was met, also once the file has grown again.
            for (std::int64_t i = 0; i < length; ++i)
                Check(data[i] == File().Shown(i) || (data[i] == 0 && m_doc.CutShort()),
                      "a mapped document shows the file's bytes");
        } else {
            Check(length == static_cast<std::int64_t>(held.bytes.size()),
                  "the document holds as many bytes as it read");
            Check(std::equal(held.bytes.begin(), held.bytes.end(), data), "the document holds the bytes it read");
        }
        if (!indexToo)
            return;
        m_doc.AwaitLineCount();
        const CLineFeedIndex* index = m_doc.LineFeeds();
        Check(index != nullptr && index->Covered() == length, "the line feeds cover the bytes");
        Check(index->LineFeedsCounted() == LineFeeds(data, length), "the line feeds counted are those of the bytes");
        for (const std::int64_t at : {length / 3, length / 2, length - 1})
            if (at >= 0)
                Check(index->Before(data, at) == LineFeeds(data, at),
                      "the index counts the line feeds before an offset");
    }

    // A load or a reload: the file takes a new size and new bytes first.
    void Load(bool reload)
    {
        fprintf(stderr, "load %d\n", reload);
        const bool reloading = reload && !m_doc.PathName().empty();
        SetFile(0, false);
        StartStep();
        const unsigned char* before = m_doc.Data();
        const std::int64_t beforeLength = m_doc.Length();
        const bool beforeMapped = m_doc.Mapped();
        CKeloDoc::Released old;
        bool opened;
        if (reloading) {
            old = m_doc.ReloadFile();
            opened = m_feedback.reports.size() == m_reports && !m_doc.GivenUp();
        } else {
            opened = m_doc.OnOpenDocument(File().Path());
        }
        Check(m_feedback.waitDepth == 0, "the wait cursor is taken down");
        Check(!m_reads.lastInterrupted, "an interrupted read is made again");
        const bool toEnd = File().Size() == 0;
        const bool badReply = m_reads.failed || m_reads.ended || (!toEnd && m_reads.dry);
        if (reloading) {
            // The old bytes are handed back alive unless the reload was given up.
            const bool handed = old.data || old.mapped;
            Check(handed == (before != nullptr && !m_doc.GivenUp()),
                  "a reload hands back the old bytes, one given up keeps them");
            if (handed) {
                Check((old.mapped ? old.mapped.Data() : old.data.get()) == before,
                      "the bytes handed back are the old ones");
                Check(old.lineFeeds && old.lineFeeds->IsOf(beforeLength), "the index handed back is the old bytes'");
                if (!beforeMapped)
                    Check(std::equal(m_held.bytes.begin(), m_held.bytes.end(), old.data.get()),
                          "the bytes handed back are unchanged");
                m_held = {};
            }
        }
        if (opened) {
            Check(m_feedback.reports.size() == m_reports, "a load that succeeds reports nothing");
            Check(!m_doc.GivenUp(), "a load that succeeds was not given up");
            Check(m_doc.Status().m_size == m_doc.Length(), "the status says the length held");
            if (m_doc.Mapped()) {
                Check(m_reads.calls == 0, "a mapped file is not read");
                Check(m_doc.Length() == File().Size(), "a mapping covers the file's size");
                m_held = {true, true, {}, true};
            } else if (toEnd) {
                Check(!m_reads.failed, "a file read to its end that failed is not taken");
                m_held = {true, false, m_reads.streamed};
            } else {
                Check(!badReply, "a load that met an error or an early end does not succeed");
                Check(m_reads.RunFrom(0) == File().Size(), "a sized load read the whole size");
                m_held = {true, false, {m_reads.image.begin(), m_reads.image.begin() + File().Size()}};
            }
            CheckHolds(m_held, true);
            m_reads.streamed.clear();
            return;
        }
        m_reads.streamed.clear();
        if (m_doc.GivenUp()) {
            Check(m_feedback.reports.size() == m_reports, "a load given up reports nothing");
            Check(m_doc.Data() == before && m_doc.Length() == beforeLength, "a load given up keeps what was held");
            CheckHolds(m_held, m_held.indexKnown);
            return;
        }
        Check(m_feedback.reports.size() == m_reports + 1, "a failed load reports once");
        const CRecordingFeedback::Report& report = m_feedback.reports.back();
        Check(report.path == File().Path() && !report.cause.empty() && report.cause.back() == '.',
              "a report names the file and says the cause in a sentence");
        Check(m_openRefused || m_allocRefused || badReply || (toEnd && m_reads.dry), "a load fails only for a cause");
        if (!toEnd && m_reads.ended && !m_reads.failed && !m_openRefused && !m_allocRefused) {
            // An early end keeps what was read before it.
            const std::int64_t run = m_reads.RunFrom(0);
            m_held = {true, false, {m_reads.image.begin(), m_reads.image.begin() + run}};
        } else if (reloading) {
            m_held = {};
        }
        CheckHolds(m_held, m_held.indexKnown);
    }

    // The file grows (or is cut, when read); the document is told and takes
    // what was added.
    void Grow()
    {
        fprintf(stderr, "grow\n");
        if (!m_held.any || m_doc.PathName().empty())
            return;
        const std::int64_t length = m_doc.Length();
        const bool cut = !m_held.mapped && m_in.ConsumeBool();
        const bool indexKnown = m_held.indexKnown;
        SetFile(cut ? 0 : length, !cut);
        m_held.indexKnown = indexKnown; // only appended to, or read
        if (cut && File().Size() >= length)
            return;
        StartStep();
        const CKeloDoc::DiskChange change = m_doc.LookAtDisk();
        if (m_doc.CutShort())
            Check(change == CKeloDoc::DiskChange::Replaced || change == CKeloDoc::DiskChange::None,
                  "a mapping cut short was replaced");
        else if (File().Size() > length)
            Check(change == CKeloDoc::DiskChange::Grew || change == CKeloDoc::DiskChange::None, "a longer file grew");
        if (File().Size() < length)
            Check(change == CKeloDoc::DiskChange::Replaced || change == CKeloDoc::DiskChange::None,
                  "a shorter file was replaced");
        const unsigned char* before = m_doc.Data();
        const CKeloDoc::Released old = m_doc.Extend();
        Check(!m_reads.lastInterrupted, "an interrupted read is made again");
        Check(m_feedback.reports.size() == m_reports, "following a file reports nothing");
        const std::int64_t now = m_doc.Length();
        Check(now >= length && now <= std::max(length, File().Size()), "a growth only adds, up to the file's size");
        if (m_held.mapped) {
            if (old.mapped) {
                Check(old.mapped.Data() == before, "the old mapping is handed back");
                Check(now == File().Size(), "a growth mapped takes the file's size");
            } else {
                Check(now == length, "a growth not mapped changes nothing");
            }
        } else {
            Check(!old.data && !old.mapped, "a growth read hands back nothing");
            Check(now - length == m_reads.RunFrom(length), "a growth takes the bytes read after the old end");
            if (now > length) {
                m_held.bytes.insert(m_held.bytes.end(), m_reads.image.begin() + length, m_reads.image.begin() + now);
                Check(m_doc.Status().m_size == now, "the status says the length grown to");
            }
            if (m_reads.calls > 0 && !m_reads.failed && !m_reads.ended && !m_reads.dry)
                Check(now == File().Size(), "a growth read without trouble takes all of it");
        }
        CheckHolds(m_held, m_held.indexKnown);
    }

    // A stream: standard input, which gives what the fuzzer says and grows in one block.
    void Stream()
    {
        CKeloDoc doc(m_feedback, MakeIo());
        SetFile(0, false);
        StartStep();
        m_reads.streamed.clear();
        m_reads.streaming = true;
        const bool opened = doc.OpenStream(File().Descriptor());
        Check(!m_reads.lastInterrupted, "an interrupted read is made again");
        if (!opened) {
            Check(m_feedback.reports.size() == m_reports + 1, "a stream that fails reports once");
            Check(m_allocRefused || m_reads.failed, "a stream fails only for a cause");
            const std::string& cause = m_feedback.reports.back().cause;
            Check(!cause.empty() && cause.back() == '.', "a stream's failure is said in a sentence");
            if (m_allocRefused)
                return;
        }
        Check(doc.IsStream() || !opened, "the document reads a stream");
        bool ended = doc.StreamDescriptor() < 0;
        for (int step = 0; step < 8 && m_in.remaining_bytes() > 0 && opened; ++step) {
            const Bytes more = m_in.ConsumeBytes<unsigned char>(m_in.ConsumeIntegralInRange<size_t>(0, 512));
            File().source.insert(File().source.end(), more.begin(), more.end());
            const std::int64_t before = doc.Length();
            m_reads.Start();
            const CKeloDoc::StreamRead read = doc.ReadStream(m_in.ConsumeBool());
            Check(!m_reads.lastInterrupted, "an interrupted read is made again");
            Check(read.bytesAdded == doc.Length() - before, "a stream read tells the bytes it added");
            Check(!ended || (read.ended && read.bytesAdded == 0 && m_reads.calls == 0),
                  "an ended stream reads no more");
            Check(read.error.has_value() == m_reads.failed, "a stream read fails exactly when a read failed");
            Check(!read.error || read.ended, "a stream that failed has ended");
            Check(read.ended == (doc.StreamDescriptor() < 0), "an ended stream gives up its descriptor");
            ended = read.ended;
        }
        Check(m_feedback.reports.size() == m_reports + (opened ? 0 : 1), "stream reads report nothing");
        // What was read before a failure is kept, with its line feeds.
        Check(doc.Length() == static_cast<std::int64_t>(m_reads.streamed.size()), "a stream holds what it read");
        Check(std::equal(m_reads.streamed.begin(), m_reads.streamed.end(), doc.Data()),
              "a stream holds the bytes read");
        const CLineFeedIndex* index = doc.LineFeeds();
        Check(index && index->Covered() == doc.Length(), "a stream's line feeds cover its bytes");
        Check(index->LineFeedsCounted() == LineFeeds(doc.Data(), doc.Length()), "a stream's line feeds are its bytes'");
        Check(doc.Status().m_size == doc.Length(), "a stream's status says its length");
    }

    FuzzedDataProvider& m_in;
    CRecordingFeedback m_feedback;
    Reads m_reads;
    CKeloDoc m_doc;
    Held m_held;
    size_t m_reports = 0;
    std::int64_t m_lastDone = 0;
    bool m_openRefused = false;
    bool m_allocRefused = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, size_t size)
{
    FuzzedDataProvider in(input, size);
    {
        Session session(in);
        session.Run();
    }
    File().Set(0, {});
    return 0;
}
