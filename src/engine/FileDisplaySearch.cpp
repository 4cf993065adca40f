// Search of a file display.

#include "engine/ByteSearch.h"
#include "engine/FileDisplay.h"

#include <algorithm>

void CFileDisplay::SetPattern(const std::string& text)
{
    m_strFind = text;
    m_nFoundOffset = 0;
    m_nFoundLength = 0;
}

// The candidates lie after the start going forwards and before it going
// backwards, never at it, and leave room for the whole pattern.
std::int64_t CFileDisplay::FindFrom(std::int64_t start, const Busy& busy, std::int64_t stretch) const
{
    stretch = std::max<std::int64_t>(stretch, 1); // a stretch of none would never end
    const auto n = static_cast<std::int64_t>(m_strFind.size());
    const std::int64_t lastCandidate = std::int64_t{m_nLength} - n;
    const CCaseFold fold = CCaseFold::FromLocale();
    const CCaseFold* folding = m_bIgnoreCase ? &fold : nullptr;
    if (m_bFindForward) {
        if (start + n >= m_nLength)
            return -1;
        for (std::int64_t from = start + 1; from <= lastCandidate; from += stretch) {
            const std::int64_t to = std::min(from + stretch - 1, lastCandidate);
            const std::int64_t hit = SearchForward(m_pData, from, to, m_strFind, folding);
            if (hit >= 0)
                return hit;
            GiveBack(from, to + n);
            if (busy)
                busy(to - start, lastCandidate - start);
        }
        return -1;
    }
    if (start <= 0)
        return -1;
    for (std::int64_t to = std::min<std::int64_t>(start - 1, lastCandidate); to >= 0; to -= stretch) {
        const std::int64_t from = std::max<std::int64_t>(to - stretch + 1, 0);
        const std::int64_t hit = SearchBackward(m_pData, from, to, m_strFind, folding);
        if (hit >= 0)
            return hit;
        GiveBack(from, to + n);
        if (busy)
            busy(start - from, start);
    }
    return -1;
}

bool CFileDisplay::Search(const Busy& busy, std::int64_t stretch)
{
    if (!m_pData)
        return false;
    // A hit at 0 counts as none: the step starts from the window's top.
    const std::int64_t start = m_nFoundOffset != 0 ? m_nFoundOffset : TopOffset();
    const std::int64_t hit = FindFrom(start, busy, stretch);
    if (hit < 0)
        return false;
    m_nFoundOffset = hit;
    m_nFoundLength = static_cast<std::int64_t>(m_strFind.size());
    m_pos.nShift = 0;
    EnsureLayout();
    m_pLayout->MoveTo(m_pos, hit);
    m_pLayout->Move(m_pos, 0);
    Invalidate();
    return true;
}
