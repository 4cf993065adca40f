#include "doc/KeloDoc.h"

#include "platform/UserFeedback.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <fcntl.h>

namespace {

// Shows the wait cursor for as long as it lives.
class WaitCursor {
public:
    explicit WaitCursor(CUserFeedback& feedback) : m_feedback(feedback) { m_feedback.BeginWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor() { m_feedback.EndWaitCursor(); }

private:
    CUserFeedback& m_feedback;
};

// A stream's status: its name, the times of what stands behind the descriptor
// (the pipe, or the file given as input), and read-only, as it cannot be written.
CFileStatus StreamStatus(int fd)
{
    CFileStatus status;
    status.m_szFullName = CKeloDoc::kStreamName;
    status.m_attribute = CFileStatus::kReadOnly;
    struct stat st {};
    const std::int64_t now = std::time(nullptr);
    const bool known = ::fstat(fd, &st) == 0 && st.st_mtime != 0;
    status.m_mtime = known ? st.st_mtime : now;
    status.m_atime = known && st.st_atime != 0 ? st.st_atime : status.m_mtime;
    status.m_ctime = status.m_mtime;
    return status;
}

} // namespace

CKeloDoc::CKeloDoc(CUserFeedback& feedback) : CKeloDoc(feedback, Io{})
{
}

CKeloDoc::CKeloDoc(CUserFeedback& feedback, Io io) : m_feedback(feedback), m_io(std::move(io))
{
}

bool CKeloDoc::OnOpenDocument(const std::string& path)
{
    if (!LoadFile(path))
        return false;
    m_strPathName = path;
    return true;
}

bool CKeloDoc::LoadFile(const std::string& path)
{
    // A count still running reads the index about to be replaced.
    m_counting.reset();
    m_stamp.reset();
    m_bGivenUp = false;
    auto opened = m_io.open(path);
    if (!opened.file) {
        Report(path, opened.error.message);
        return false;
    }
    CReadOnlyFile& file = *opened.file;
    file.SetReader(m_io.reader);
    WaitCursor wait(m_feedback);
    if (file.ReadsToEnd())
        return LoadUnsized(path, file);

    const std::int64_t length = file.Length();
    if (static_cast<size_t>(length) >= m_io.mapFrom && LoadMapped(file))
        return true;
    // One byte at least, so that an empty file still has a block.
    auto block = m_io.allocate(static_cast<size_t>(length > 0 ? length : 1));
    if (!block) {
        Report(path, "There is not enough memory to hold the file (" + std::to_string(length) + " bytes).");
        return false;
    }
    // The line feeds are counted as the bytes arrive, while they are in the cache.
    auto lineFeeds = std::make_unique<CLineFeedIndex>();
    const auto read =
        file.ReadAll(block.get(), length, [&](const unsigned char* bytes, std::int64_t n, std::int64_t done) {
            lineFeeds->Append(bytes, n);
            return m_feedback.ContinueLoad(done, length);
        });
    if (read.stopped)
        return GiveUp();
    if (read.error) {
        // After a file shrank, only the bytes actually read are kept; after a
        // read error, none: a view is never handed bytes that were not read,
        // and bytes held before keep their own index.
        if (read.endedEarly) {
            m_mapped = {};
            m_pData = std::move(block);
            m_nLength = read.bytesRead;
            m_lineFeeds = std::move(lineFeeds);
        }
        Report(path, read.error->message);
        return false;
    }
    m_mapped = {};
    m_pData = std::move(block);
    m_nLength = length;
    m_lineFeeds = std::move(lineFeeds);
    TakeStatus(file);
    return true;
}

// A file that the system will not map is read instead.
bool CKeloDoc::LoadMapped(CReadOnlyFile& file)
{
    CMappedFile mapped = m_io.map(file.Descriptor(), static_cast<size_t>(file.Length()));
    if (!mapped)
        return false;
    m_lineFeeds = std::make_unique<CLineFeedIndex>(file.Length());
    m_pData = {};
    m_mapped = std::move(mapped);
    m_nLength = file.Length();
    TakeStatus(file);
    // The first window shows at once: the lines are counted meanwhile.
    if (m_io.countLines)
        m_counting = std::make_unique<CBackgroundLineCount>(m_mapped, *m_lineFeeds);
    return true;
}

// A size that says nothing of the content (0 for the files of /proc, a page for
// those of /sys): the file is read to its end, and the size is what was read.
bool CKeloDoc::LoadUnsized(const std::string& path, CReadOnlyFile& file)
{
    std::vector<unsigned char> bytes;
    const auto read = file.ReadToEnd(bytes, [this](const unsigned char*, std::int64_t, std::int64_t done) {
        return m_feedback.ContinueLoad(done, -1);
    });
    if (read.stopped)
        return GiveUp();
    if (read.error) {
        Report(path, read.error->message);
        return false;
    }
    const auto length = static_cast<std::int64_t>(bytes.size());
    auto block = m_io.allocate(static_cast<size_t>(length > 0 ? length : 1));
    if (!block) {
        Report(path, "There is not enough memory to hold the file (" + std::to_string(length) + " bytes).");
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), block.get());
    auto lineFeeds = std::make_unique<CLineFeedIndex>();
    lineFeeds->Append(block.get(), length);
    m_lineFeeds = std::move(lineFeeds);
    m_mapped = {};
    m_pData = std::move(block);
    m_nLength = length;
    m_status = file.Status();
    m_status.m_size = length;
    // An empty file (a log just made) can be followed as it grows; the files
    // of the kernel, whose size says nothing of what they give, cannot.
    if (const CReadOnlyFile::Stamp stamp = file.StampNow(); stamp.length == length)
        m_stamp = stamp;
    return true;
}

void CKeloDoc::TakeStatus(const CReadOnlyFile& file)
{
    m_status = file.Status();
    m_stamp = file.StampNow();
}

CKeloDoc::DiskChange CKeloDoc::LookAtDisk() const
{
    if (!m_stamp || !HasBytes())
        return DiskChange::None;
    const std::optional<CReadOnlyFile::Stamp> now = CReadOnlyFile::StampAt(m_strPathName);
    if (!now)
        return DiskChange::Gone;
    if (!now->SameFile(*m_stamp) || now->length < m_nLength || CutShort())
        return DiskChange::Replaced;
    if (now->length > m_nLength)
        return DiskChange::Grew;
    return now->modified == m_stamp->modified ? DiskChange::None : DiskChange::Changed;
}

CKeloDoc::Released CKeloDoc::Extend()
{
    if (!m_stamp || !HasBytes())
        return {};
    auto opened = m_io.open(m_strPathName);
    // Only the same file grown: another one under the name is read whole.
    if (!opened.file || opened.file->ReadsToEnd() || !opened.file->StampNow().SameFile(*m_stamp))
        return {};
    const std::int64_t length = opened.file->Length();
    if (length <= m_nLength)
        return {};
    // The growth is read through the same calls as the load was.
    opened.file->SetReader(m_io.reader);
    if (m_mapped)
        return ExtendMapped(*opened.file, length);
    ExtendRead(*opened.file, length);
    return {};
}

void CKeloDoc::ExtendRead(CReadOnlyFile& file, std::int64_t length)
{
    // Room for half as much again, so that a file growing in small steps
    // moves its block seldom; what is not written to costs no memory.
    const auto need = static_cast<size_t>(length);
    if (!m_pData.Grow(std::max(need, m_pData.Size() + m_pData.Size() / 2)) && !m_pData.Grow(need))
        return;
    const auto read = file.ReadRange(m_pData.get() + m_nLength, m_nLength, length - m_nLength,
                                     [this](const unsigned char* bytes, std::int64_t n, std::int64_t) {
                                         m_lineFeeds->Append(bytes, n);
                                         return true;
                                     });
    // What was read is the file's, also when the read stopped early: the
    // index has taken it.
    m_nLength += read.bytesRead;
    TakeStatus(file);
    m_status.m_size = m_nLength;
    m_stamp->length = m_nLength;
}

CKeloDoc::Released CKeloDoc::ExtendMapped(CReadOnlyFile& file, std::int64_t length)
{
    CMappedFile mapped = m_io.map(file.Descriptor(), static_cast<size_t>(length));
    if (!mapped)
        return {};
    // The count goes on over the longer mapping from where it stopped.
    m_counting.reset();
    m_lineFeeds->ExtendTo(length);
    Released old;
    old.mapped = std::move(m_mapped);
    m_mapped = std::move(mapped);
    m_nLength = length;
    TakeStatus(file);
    m_status.m_size = length;
    m_stamp->length = length;
    if (m_io.countLines)
        m_counting = std::make_unique<CBackgroundLineCount>(m_mapped, *m_lineFeeds);
    return old;
}

bool CKeloDoc::GiveUp()
{
    m_bGivenUp = true;
    return false;
}

void CKeloDoc::AwaitLineCount() const
{
    while (CountingLines())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

CKeloDoc::Released CKeloDoc::ReloadFile()
{
    if (m_stream)
        return {};
    Released old{std::move(m_pData), std::move(m_lineFeeds), std::move(m_mapped), std::move(m_counting)};
    const std::string path = m_strPathName;
    const auto stamp = m_stamp;
    if (!path.empty() && !LoadFile(path) && m_bGivenUp) {
        // Nothing half-read is kept: the document goes on with what it had.
        m_pData = std::move(old.data);
        m_lineFeeds = std::move(old.lineFeeds);
        m_mapped = std::move(old.mapped);
        m_counting = std::move(old.counting);
        m_stamp = stamp;
    }
    return old;
}

bool CKeloDoc::OpenStream(int fd)
{
    m_counting.reset();
    if (::fcntl(fd, F_GETFL) < 0) {
        Report(kStreamName, "The input is not open.");
        return false;
    }
    auto block = m_io.allocate(kStreamRoom);
    if (!block) {
        Report(kStreamName, "There is not enough memory to read the input.");
        return false;
    }
    m_mapped = {};
    m_pData = std::move(block);
    m_nLength = 0;
    m_lineFeeds = std::make_unique<CLineFeedIndex>();
    m_status = StreamStatus(fd);
    m_strPathName = kStreamName;
    m_stream.emplace(fd, m_io.reader.read);
    m_stream->WidenPipe();
    m_bStreamEnded = false;
    const StreamRead first = ReadStream(false);
    if (first.error) {
        Report(kStreamName, *first.error);
        return false;
    }
    return true;
}

// The block doubles when it is nearly full, so that a stream of any length
// costs few moves (mremap moves pages, not bytes) and holds at most as much
// again in reserve, which is not resident until it is read into.
bool CKeloDoc::MakeStreamRoom()
{
    const auto length = static_cast<size_t>(m_nLength);
    const size_t size = m_pData.Size();
    if (size - length >= kStreamRoom)
        return true;
    return m_pData.Grow(std::max(size * 2, length + kStreamRoom)) || m_pData.Grow(length + kStreamRoom);
}

CKeloDoc::StreamRead CKeloDoc::ReadStream(bool toEnd)
{
    StreamRead result;
    if (!m_stream || m_bStreamEnded) {
        result.ended = true;
        return result;
    }
    for (;;) {
        if (!MakeStreamRoom()) {
            result.error =
                "There is not enough memory to hold more of the input (" + std::to_string(m_nLength) + " bytes read).";
            break;
        }
        // Each stretch is counted while it is still in the cache.
        unsigned char* at = m_pData.get() + m_nLength;
        const size_t room = std::min(m_pData.Size() - static_cast<size_t>(m_nLength), kStreamRoom);
        const CInputStream::Chunk chunk = m_stream->Read(at, room, toEnd);
        if (chunk.error) {
            result.error = *chunk.error;
            break;
        }
        if (chunk.ended) {
            m_bStreamEnded = true;
            break;
        }
        m_lineFeeds->Append(at, chunk.bytesRead);
        m_nLength += chunk.bytesRead;
        result.bytesAdded += chunk.bytesRead;
        // Reads go on while the writer keeps up, a pipe giving only what
        // its buffer holds each time; a writer faster than the reads is
        // taken in bursts, so that the window that asked goes on meanwhile.
        if (!toEnd && (chunk.bytesRead == 0 || result.bytesAdded >= kStreamBurst))
            break;
    }
    if (result.error)
        m_bStreamEnded = true;
    result.ended = m_bStreamEnded;
    m_status.m_size = m_nLength;
    return result;
}

void CKeloDoc::Report(const std::string& path, const std::string& cause)
{
    m_feedback.ReportLoadFailure(path, cause);
}
