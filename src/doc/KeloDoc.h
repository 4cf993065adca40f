#pragma once

#include "platform/BackgroundLineCount.h"
#include "platform/ByteBlock.h"
#include "platform/FileStatus.h"
#include "platform/InputStream.h"
#include "platform/LineFeedIndex.h"
#include "platform/MappedFile.h"
#include "platform/ReadOnlyFile.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CUserFeedback;

// One file's contents and its status: a file of up to kMapFrom bytes is read
// whole into one block, a larger one is mapped. The file is only ever read:
// there is no way to write it. The bytes of a stream (standard input) grow in
// one block as they arrive.
class CKeloDoc {
public:
    // A whole read of 64 MiB with its line count takes tens of ms (bench/MapOrRead.c), a mapping microseconds.
    static constexpr size_t kMapFrom = size_t{64} << 20;

    // How the document reaches the file system and memory; tests replace them
    // to make a file shrink after it was opened or an allocation fail.
    struct Io {
        std::function<CReadOnlyFile::OpenResult(const std::string&)> open = &CReadOnlyFile::Open;
        // A block of at least the size, or an empty one when memory is exhausted.
        std::function<CByteBlock(size_t)> allocate = &CByteBlock::Allocate;
        // A file's mapping, or an empty one, when the file is then read.
        std::function<CMappedFile(int fd, size_t length)> map = &CMappedFile::Map;
        // The calls that read the file once it is open, and a stream.
        CReadOnlyFile::Reader reader;
        // Files of at least this size are mapped.
        size_t mapFrom = kMapFrom;
        // Whether the line feeds of a mapped file are counted, on a thread of
        // their own. A pass that asks for no line number goes without: the
        // index of a mapped file then covers none of it.
        bool countLines = true;
    };

    explicit CKeloDoc(CUserFeedback& feedback);
    CKeloDoc(CUserFeedback& feedback, Io io);
    CKeloDoc(const CKeloDoc&) = delete;
    CKeloDoc& operator=(const CKeloDoc&) = delete;

    // A document exists only as a loaded file: there is no empty one.
    [[nodiscard]] bool OnNewDocument() { return false; }
    // Loads the file and takes its path as the document's; false after a
    // reported failure.
    [[nodiscard]] bool OnOpenDocument(const std::string& path);
    // Reads the file whole into a new block, or maps it when it is large;
    // reports a failure with the file and the cause and returns false. A
    // read that the user gives up (CUserFeedback::ContinueLoad) returns false
    // too, reporting nothing and leaving the document as it was.
    bool LoadFile(const std::string& path);
    // Whether the last load was given up by the user.
    [[nodiscard]] bool GivenUp() const { return m_bGivenUp; }
    // What a reload took from the document: its bytes (read or mapped) and
    // their line feeds.
    struct Released {
        CByteBlock data;
        std::unique_ptr<CLineFeedIndex> lineFeeds;
        CMappedFile mapped;
        // Last, so that it stops before the bytes and the index it counts go.
        std::unique_ptr<CBackgroundLineCount> counting;
    };
    // Reads or maps the file again from the document's path, and hands back
    // the old bytes alive: a view that shows them reads them until it is
    // given the new ones, also while a failure is reported. A reload given
    // up keeps the old bytes in the document and hands back nothing, and so
    // does a stream, which cannot be read again from its start.
    Released ReloadFile();

    // What the file on disk is now, against the bytes the document holds.
    enum class DiskChange {
        None,
        Grew,     // longer, the same file: the bytes held are still its start
        Changed,  // the same length, written since it was read
        Replaced, // cut shorter, or another file under the name
        Gone,     // no file under the name
    };
    [[nodiscard]] DiskChange LookAtDisk() const;
    // Takes the bytes the file has grown by since it was read: read ones are
    // read after the old end into the same block (which may move), mapped ones
    // mapped further; the index is extended, and the count of a mapped file
    // goes on from where it was. The old mapping is handed back alive, as a
    // reload's bytes are. Nothing changes when the file did not grow or the
    // new bytes cannot be had.
    Released Extend();

    // What a stream is called: it has no path.
    static constexpr const char* kStreamName = "(standard input)";
    // The first block of a stream, and the least room kept for the next read.
    static constexpr size_t kStreamRoom = size_t{1} << 20;
    // Takes a stream's bytes as the document's, named kStreamName, and reads
    // what it holds now without waiting; ReadStream adds what comes later.
    // The descriptor stays the caller's, open and with its flags as they were.
    // False after a reported failure; the bytes read before it are kept. For
    // a new document: the bytes it held before are not handed back. A file
    // given as standard input ends where it ends when read.
    [[nodiscard]] bool OpenStream(int fd);
    struct StreamRead {
        std::int64_t bytesAdded = 0;
        bool ended = false;               // nothing more will be read: the stream ended, or failed
        std::optional<std::string> error; // why the read failed, the bytes before it kept
    };
    // Appends what the stream has given since the last read, without waiting,
    // or with toEnd everything up to its end. Data() may move; Length() and
    // LineFeeds() cover the bytes added. Nothing is reported to the user.
    StreamRead ReadStream(bool toEnd);
    // The most a read without waiting takes of a stream that keeps giving.
    static constexpr std::int64_t kStreamBurst = std::int64_t{16} << 20;
    // Whether the bytes come from a stream.
    [[nodiscard]] bool IsStream() const { return m_stream.has_value(); }
    // The stream's descriptor while more of it may come, else -1.
    [[nodiscard]] int StreamDescriptor() const { return m_stream && !m_bStreamEnded ? m_stream->Descriptor() : -1; }

    // The bytes, or null when there are none (a reload failed); an empty file
    // has a block of length 0 that is not null. A stream's bytes may move to
    // another address with each ReadStream that adds some.
    [[nodiscard]] const unsigned char* Data() const { return m_mapped ? m_mapped.Data() : m_pData.get(); }
    // The number of bytes, 0 when there is no block.
    [[nodiscard]] std::int64_t Length() const { return HasBytes() ? m_nLength : 0; }
    [[nodiscard]] const CFileStatus& Status() const { return m_status; }
    // The line feeds of the bytes, counted as they were read; null with no bytes.
    [[nodiscard]] const CLineFeedIndex* LineFeeds() const { return HasBytes() ? m_lineFeeds.get() : nullptr; }
    [[nodiscard]] const std::string& PathName() const { return m_strPathName; }
    // Whether the file is mapped.
    [[nodiscard]] bool Mapped() const { return static_cast<bool>(m_mapped); }
    // Whether the mapped file was cut shorter since it was mapped: what was
    // cut off reads as zeros until the file is loaded again.
    [[nodiscard]] bool CutShort() const { return m_mapped.CutShort(); }
    // Makes the pages of a mapped file inside [from, to) present for a pass
    // about to read them; false when they cannot be (nothing to do for bytes
    // read whole).
    bool Prefetch(std::int64_t from, std::int64_t to) const
    {
        return !m_mapped || from >= to ||
               m_mapped.Populate(static_cast<size_t>(std::max<std::int64_t>(from, 0)), static_cast<size_t>(to));
    }
    // Gives back the pages of a mapped file inside [from, to) that a pass has
    // read; nothing for bytes read whole.
    void GiveBack(std::int64_t from, std::int64_t to) const
    {
        if (m_mapped && from < to)
            m_mapped.GiveBack(static_cast<size_t>(std::max<std::int64_t>(from, 0)), static_cast<size_t>(to));
    }
    // Whether the line feeds of a mapped file are still being counted; the
    // index covers what is counted so far.
    [[nodiscard]] bool CountingLines() const { return m_counting && !m_counting->Done(); }
    // Waits until the line feeds are all counted (at once when they are).
    void AwaitLineCount() const;
    // The part of the bytes whose line feeds are counted, in per cent.
    [[nodiscard]] int LinesCountedPercent() const
    {
        return m_lineFeeds && m_nLength > 0 ? static_cast<int>(m_lineFeeds->Covered() * 100 / m_nLength) : 100;
    }

private:
    [[nodiscard]] bool HasBytes() const { return m_pData || m_mapped; }
    bool LoadMapped(CReadOnlyFile& file);
    // Takes the file's status and stamp as those of the bytes just taken.
    void TakeStatus(const CReadOnlyFile& file);
    void ExtendRead(CReadOnlyFile& file, std::int64_t length);
    Released ExtendMapped(CReadOnlyFile& file, std::int64_t length);
    bool LoadUnsized(const std::string& path, CReadOnlyFile& file);
    void Report(const std::string& path, const std::string& cause);
    // Marks the load given up; false, as LoadFile returns then.
    bool GiveUp();
    // Makes room for the next read of a stream; false when memory is exhausted.
    [[nodiscard]] bool MakeStreamRoom();

    CUserFeedback& m_feedback;
    Io m_io;
    CByteBlock m_pData;
    CMappedFile m_mapped; // in place of m_pData for a large file
    std::unique_ptr<CLineFeedIndex> m_lineFeeds;
    std::int64_t m_nLength = 0;
    CFileStatus m_status;
    std::string m_strPathName;
    // The file the bytes came from, when they were taken; none for a file
    // read to its end. A growth is read from the file under the path while
    // it is this file: no descriptor stays open for it.
    std::optional<CReadOnlyFile::Stamp> m_stamp;
    bool m_bGivenUp = false;
    std::optional<CInputStream> m_stream;             // where a stream's bytes come from
    bool m_bStreamEnded = false;                      // no more of the stream is read
    std::unique_ptr<CBackgroundLineCount> m_counting; // last: it reads the members above
};
