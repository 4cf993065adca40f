/*
 * Scales 64-bit scroll figures down to a bar and its values back up; Position relies on the
 * figures of the latest Fit.
 */
#include "view/ScrollScale.h"

#include <algorithm>

CScrollScale::BarFigures CScrollScale::Fit(const ScrollBarState& state)
{
    const std::int64_t page = std::max<std::int64_t>(state.page, 1);
    const std::int64_t minimum = std::max<std::int64_t>(state.minimum, 0);
    m_lastStart = std::max(minimum, state.maximum - page + 1);
    // A last start of 2^31 gives 2 + 1 = 3 and a bar maximum of 715827882; below 2^30 the divisor
    // is 1.
    m_divisor = m_lastStart / kBarLimit + 1; // no sum that could overflow
    const auto toBar = [this](std::int64_t v) { return static_cast<int>(v / m_divisor); };
    m_barMaximum = toBar(m_lastStart);
    const std::int64_t position = std::clamp(state.position, minimum, m_lastStart);
    // A position short of the last start stays short of the bar's end.
    int value = toBar(position);
    // With divisor 3, position 2^31 - 1 also divides to 715827882, so it steps back one.
    if (position < m_lastStart && value == m_barMaximum && value > toBar(minimum))
        --value;
    return {toBar(minimum), m_barMaximum, static_cast<int>(std::clamp<std::int64_t>(page / m_divisor, 1, kBarLimit)),
            value};
}

std::int64_t CScrollScale::Position(int value) const
{
    if (value >= m_barMaximum)
        return m_lastStart;
    return std::int64_t{value} * m_divisor;
}
