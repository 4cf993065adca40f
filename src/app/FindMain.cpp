#include "app/FindMain.h"

#include "app/PassPages.h"
#include "app/StreamFeedback.h"
#include "app/TextDump.h"
#include "doc/KeloDoc.h"
#include "platform/LineFeedIndex.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <stdexcept>

namespace {

// The scan goes in stretches of this many starts; the pages of a mapped file
// are made present and given back as many at a time.
constexpr std::int64_t kStretch = 32 << 20;

// The line numbers of offsets that only grow: the line feeds between one hit
// and the next are counted when they are near, the index tells them otherwise.
class CLineNumbers {
public:
    explicit CLineNumbers(const CKeloDoc& doc) : m_doc(doc) {}

    [[nodiscard]] std::int64_t LineOf(std::int64_t offset)
    {
        const unsigned char* data = m_doc.Data();
        if (offset - m_offset > CLineFeedIndex::kStride && Index()) {
            m_lineFeeds = m_index->Before(data, offset);
        } else {
            for (const unsigned char* at = data + m_offset;
                 (at = static_cast<const unsigned char*>(std::memchr(at, '\n', data + offset - at))); ++at)
                ++m_lineFeeds;
        }
        m_offset = offset;
        return m_lineFeeds + 1;
    }

private:
    // The index once all its line feeds are counted; none for data without one.
    const CLineFeedIndex* Index()
    {
        if (!m_awaited) {
            m_doc.AwaitLineCount();
            m_index = m_doc.LineFeeds();
            m_awaited = true;
        }
        return m_index;
    }

    const CKeloDoc& m_doc;
    const CLineFeedIndex* m_index = nullptr;
    bool m_awaited = false;
    std::int64_t m_offset = 0;
    std::int64_t m_lineFeeds = 0;
};

// The report's lines, gathered into large writes.
class CHitWriter {
public:
    explicit CHitWriter(std::ostream& out) : m_out(out) { m_buffer.reserve(kFlushAt + 128); }
    ~CHitWriter() { Flush(); }
    CHitWriter(const CHitWriter&) = delete;
    CHitWriter& operator=(const CHitWriter&) = delete;

    void Hit(const SearchHit& hit, std::int64_t line)
    {
        char text[128];
        const int n =
            std::snprintf(text, sizeof text, "0x%" PRIx64 " %" PRId64 " line %" PRId64 " length %" PRId64 "\n",
                          hit.offset, hit.offset, line, hit.length);
        m_buffer.append(text, static_cast<size_t>(n));
        if (m_buffer.size() >= kFlushAt)
            Flush();
    }
    void Flush()
    {
        m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }

private:
    static constexpr size_t kFlushAt = 1 << 16;
    std::ostream& m_out;
    std::string m_buffer;
};

// Every hit in order, one after the end of the other; returns how many.
template <typename OnHit>
std::int64_t ScanHits(const CKeloDoc& doc, const CSearchPattern& pattern, OnHit onHit)
{
    const unsigned char* data = doc.Data();
    const std::int64_t length = doc.Length();
    std::int64_t hits = 0;
    std::int64_t told = 0; // the pass told the pages where it is
    CPassPages pages(doc, kStretch);
    for (std::int64_t from = 0; from < length;) {
        const std::int64_t to = std::min(from + kStretch - 1, length - 1);
        const SearchHit hit = pattern.FindForward(data, length, from, to);
        if (!hit.Found()) {
            from = to + 1;
        } else {
            ++hits;
            onHit(hit);
            from = hit.offset + std::max<std::int64_t>(hit.length, 1);
        }
        // A regular expression looks back a little before its start.
        if (from - told >= kStretch) {
            pages.Passed(from - CSearchPattern::kMaxMatchLength);
            told = from;
        }
    }
    return hits;
}

int FindInDocument(const CKeloDoc& doc, const CSearchPattern& pattern, const FindOptions& options, std::ostream& out,
                   std::ostream& err)
{
    std::int64_t hits = 0;
    try {
        if (options.count) {
            hits = ScanHits(doc, pattern, [](const SearchHit&) {});
            out << hits << '\n';
        } else {
            CLineNumbers lines(doc);
            CHitWriter writer(out);
            hits = ScanHits(doc, pattern, [&](const SearchHit& hit) { writer.Hit(hit, lines.LineOf(hit.offset)); });
        }
    } catch (const std::runtime_error& e) {
        out.flush();
        err << "kelo: " << e.what() << '\n';
        return 2;
    }
    out.flush();
    return hits > 0 ? 0 : 1;
}

template <typename Open>
int Find(const FindOptions& options, std::ostream& out, std::ostream& err, Open open)
{
    auto compiled = CSearchPattern::Compile(options.pattern, options.options);
    if (const auto* error = std::get_if<PatternError>(&compiled)) {
        err << "kelo: the pattern does not compile " << error->Message() << '\n';
        return 2;
    }
    CStreamFeedback feedback(err);
    CKeloDoc::Io io;
    io.countLines = !options.count; // only the hits' line numbers need the count
    CKeloDoc doc(feedback, std::move(io));
    if (!open(doc, feedback))
        return 2;
    return FindInDocument(doc, std::get<CSearchPattern>(compiled), options, out, err);
}

} // namespace

int RunFind(const std::string& path, const FindOptions& options, std::ostream& out, std::ostream& err)
{
    return Find(options, out, err, [&](CKeloDoc& doc, CUserFeedback&) { return doc.OnOpenDocument(path); });
}

int RunStreamFind(int fd, const FindOptions& options, std::ostream& out, std::ostream& err)
{
    return Find(options, out, err,
                [&](CKeloDoc& doc, CUserFeedback& feedback) { return ReadWholeStream(doc, fd, feedback); });
}
