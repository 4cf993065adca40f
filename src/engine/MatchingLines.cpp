/*
 * Scans bytes for a pattern in budgeted steps and lists the lines that hold hits. Step alternates
 * between finding a hit and jumping past its line, while CountTo brings the line number and line
 * start up to each hit. When bytes are appended, Grown has to run before the next Step, so that
 * the old last line is scanned afresh.
 */
#include "engine/MatchingLines.h"

#include "platform/LineFeedCount.h"

#include <algorithm>
#include <cstring>

std::variant<CMatchingLines, PatternError> CMatchingLines::Compile(std::string_view text, const PatternOptions& options)
{
    auto compiled = CSearchPattern::Compile(text, options);
    if (auto* error = std::get_if<PatternError>(&compiled))
        return std::move(*error);
    return CMatchingLines(std::move(std::get<CSearchPattern>(compiled)));
}

CMatchingLines::CMatchingLines(CSearchPattern pattern) : m_pattern(std::move(pattern))
{
}

void CMatchingLines::CountTo(const unsigned char* data, std::int64_t offset)
{
    // The count only moves forwards here, so an offset already passed leaves the line number
    // alone.
    if (offset <= m_counted)
        return;
    const auto span = static_cast<size_t>(offset - m_counted);
    const std::int64_t feeds = CountLineFeeds(data + m_counted, span);
    if (feeds > 0) {
        m_line += feeds;
        const void* last = memrchr(data + m_counted, '\n', span);
        // With "ab\ncd" counted from 0 to 4, the one feed at 2 makes the line number 2 and its
        // start 3.
        m_lineStart = static_cast<const unsigned char*>(last) - data + 1;
    }
    m_counted = offset;
}

bool CMatchingLines::Step(const unsigned char* data, std::int64_t length, std::int64_t budget)
{
    if (!data || Done(length))
        return true;
    // The range is inclusive: from 100 with a budget of 50, the last start tried is 149. A budget
    // of zero or less counts as 1, so the scan still advances.
    const std::int64_t to = std::min(m_next + std::max<std::int64_t>(budget, 1) - 1, length - 1);
    while (m_next <= to) {
        const SearchHit hit = m_pattern.FindForward(data, length, m_next, to);
        if (!hit.Found()) {
            m_next = to + 1;
            break;
        }
        CountTo(data, hit.offset);
        m_lines.push_back({m_lineStart, m_line, hit.offset, hit.length});
        const void* feed = std::memchr(data + hit.offset, '\n', static_cast<size_t>(length - hit.offset));
        if (!feed) {
            m_next = length; // the last line, with no line feed
            break;
        }
        const std::int64_t nextLine = static_cast<const unsigned char*>(feed) - data + 1;
        CountTo(data, nextLine);
        // A regular expression's next hit starts after this one, as a step's
        // would; bytes may overlap their last hit.
        m_next = m_pattern.IsBytes() ? nextLine : std::max(nextLine, hit.offset + hit.length);
    }
    return Done(length);
}

void CMatchingLines::Grown(const unsigned char* data, std::int64_t oldLength)
{
    if (oldLength <= 0)
        return;
    const void* feed = memrchr(data, '\n', static_cast<size_t>(oldLength));
    const std::int64_t lastLine = feed ? static_cast<const unsigned char*>(feed) - data + 1 : 0;
    // Entries are in rising order, so those to drop are all at the back; left in, the rescan would
    // list them twice.
    while (!m_lines.empty() && m_lines.back().lineStart >= lastLine)
        m_lines.pop_back();
    if (m_next > lastLine) {
        // Nothing lies between the last line's start and the old end but
        // that line: its number and start are those counted.
        CountTo(data, lastLine);
        if (m_counted > lastLine) {
            m_counted = lastLine;
            m_lineStart = lastLine;
        }
        m_next = lastLine;
    }
}
