// Search of a file display.

#include "engine/FileDisplay.h"

#include <algorithm>
#include <stdexcept>

void CFileDisplay::ForgetCompiled()
{
    m_compiled.reset();
    m_hitCount = {};
    m_numbered = {};
    m_bCountGivenUp = false;
}

void CFileDisplay::SetPattern(const std::string& text)
{
    m_strFind = text;
    ForgetCompiled();
    m_nFoundOffset = 0;
    m_nFoundLength = 0;
}

void CFileDisplay::SetSearchOptions(const SearchOptions& options)
{
    m_bFindForward = options.forward;
    if (options.ignoreCase != m_bIgnoreCase || options.regex != m_bRegex)
        ForgetCompiled();
    m_bIgnoreCase = options.ignoreCase;
    m_bRegex = options.regex;
}

const std::variant<CSearchPattern, PatternError>& CFileDisplay::CompiledPattern() const
{
    if (!m_compiled) {
        PatternOptions options;
        options.kind = m_bRegex ? PatternOptions::Kind::Regex : PatternOptions::Kind::Literal;
        options.ignoreCase = m_bIgnoreCase;
        options.utf8 = m_bUtf8;
        m_compiled.emplace(CSearchPattern::Compile(m_strFind, options));
    }
    return *m_compiled;
}

// The candidates lie at or after `first` going forwards and before the start
// going backwards, and leave room for the whole pattern when it is bytes. A
// regular expression's stretches each look on for a match that begins in
// them, so none is lost at their borders (see CSearchPattern).
SearchHit CFileDisplay::FindFrom(std::int64_t start, std::int64_t first, const Busy& busy, std::int64_t stretch) const
{
    const auto* pattern = std::get_if<CSearchPattern>(&CompiledPattern());
    if (!pattern)
        return {};
    stretch = std::max<std::int64_t>(stretch, 1); // a stretch of none would never end
    const auto reach = pattern->IsBytes() ? static_cast<std::int64_t>(m_strFind.size()) : 1;
    const std::int64_t lastCandidate = std::int64_t{m_nLength} - reach;
    if (m_bFindForward) {
        for (std::int64_t from = first; from <= lastCandidate; from += stretch) {
            const std::int64_t to = std::min(from + stretch - 1, lastCandidate);
            const SearchHit hit = pattern->FindForward(m_pData, m_nLength, from, to);
            if (hit.Found())
                return hit;
            GiveBack(from, to + reach);
            if (busy)
                busy(to - start, lastCandidate - start);
        }
        return {};
    }
    if (start <= 0)
        return {};
    for (std::int64_t to = std::min<std::int64_t>(start - 1, lastCandidate); to >= 0; to -= stretch) {
        const std::int64_t from = std::max<std::int64_t>(to - stretch + 1, 0);
        const SearchHit hit = pattern->FindBackward(m_pData, m_nLength, from, to);
        if (hit.Found())
            return hit;
        GiveBack(from, to + reach);
        if (busy)
            busy(start - from, start);
    }
    return {};
}

bool CFileDisplay::Search(const Busy& busy, std::int64_t stretch)
{
    if (!m_pData)
        return false;
    // A hit at 0 counts as none: the step starts from the window's top.
    const bool fromHit = m_nFoundOffset != 0;
    const std::int64_t start = fromHit ? m_nFoundOffset : TopOffset();
    // Bytes may overlap their last hit; a regular expression's hits follow
    // one another as a forward scan finds them.
    const std::int64_t first = start + (fromHit && m_bRegex ? std::max<std::int64_t>(m_nFoundLength, 1) : 1);
    const SearchHit hit = FindFrom(start, first, busy, stretch);
    if (!hit.Found())
        return false;
    ShowHit(hit);
    return true;
}

void CFileDisplay::ShowHit(const SearchHit& hit)
{
    m_nFoundOffset = hit.offset;
    m_nFoundLength = hit.length;
    m_pos.nShift = 0;
    EnsureLayout();
    m_pLayout->MoveTo(m_pos, hit.offset);
    m_pLayout->Move(m_pos, 0);
    Invalidate();
}

const CSearchPattern* CFileDisplay::ShownPattern() const
{
    return m_strFind.empty() ? nullptr : std::get_if<CSearchPattern>(&CompiledPattern());
}

bool CFileDisplay::CountHits(std::int64_t budget)
{
    if (!CountingHits())
        return true;
    const CSearchPattern* pattern = ShownPattern();
    try {
        const std::int64_t from = m_hitCount.Next();
        const bool done = m_hitCount.Step(*pattern, m_pData, m_nLength, budget);
        GiveBack(from, m_hitCount.Next());
        return done;
    } catch (const std::runtime_error&) {
        // The step that meets the same place says why.
        m_bCountGivenUp = true;
        return true;
    }
}

CFileDisplay::HitTally CFileDisplay::Tally() const
{
    HitTally tally;
    const CSearchPattern* pattern = ShownPattern();
    if (!pattern)
        return tally;
    tally.counted = m_hitCount.Counted();
    tally.complete = m_hitCount.Done();
    if (m_nFoundLength <= 0)
        return tally;
    if (m_numbered.offset == m_nFoundOffset) {
        tally.number = m_numbered.number;
        return tally;
    }
    try {
        tally.number = m_hitCount.NumberOf(*pattern, m_pData, m_nLength, m_nFoundOffset);
    } catch (const std::runtime_error&) {
        tally.number = 0;
    }
    if (tally.number > 0)
        m_numbered = {m_nFoundOffset, tally.number};
    return tally;
}

bool CFileDisplay::CountingHits() const
{
    return ShownPattern() && m_pData && !m_bCountGivenUp && !m_hitCount.Done();
}

bool CFileDisplay::HitOnView() const
{
    if (m_nFoundLength <= 0 || !m_pLayout)
        return false;
    const std::int64_t end = m_nFoundOffset + m_nFoundLength;
    const auto& rows = m_pLayout->m_rows;
    return std::any_of(rows.begin(), rows.end(), [&](const auto& row) {
        return row->count > 0 && row->offset < end && m_nFoundOffset < row->offset + row->count;
    });
}
