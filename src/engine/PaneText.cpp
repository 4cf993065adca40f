/*
 * Turns the facts about a window into the three status texts. MakePaneTexts picks a line number or
 * an offset by the mode, then joins size, line count and mode name, leaving out what is unknown or
 * empty.
 */
#include "engine/PaneText.h"

#include <cinttypes>
#include <cstdio>

namespace {

std::string Hex(std::int64_t n)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIx64, static_cast<std::uint64_t>(n));
    return text;
}

// "1 byte", "2 bytes".
std::string Counted(std::int64_t n, const char* one, const char* many)
{
    return GroupedNumber(n) + ' ' + (n == 1 ? one : many);
}

} // namespace

std::string GroupedNumber(std::int64_t n)
{
    // Negating after the cast to unsigned keeps the most negative value defined, which has no
    // positive counterpart in int64.
    const std::string digits = std::to_string(n < 0 ? -static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n));
    std::string grouped = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is left: in 48211 that is before
        // index 2, giving 48,211.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string SizeText(std::int64_t bytes)
{
    static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB"};
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    // Tenths of the unit, rounded; a size that rounds up to 1024 of one unit
    // is 1.0 of the next.
    double value = static_cast<double>(bytes) / 1024;
    size_t unit = 0;
    // 1048525 bytes are about 1023.9502 KiB, which would print as 1024.0; the test moves on and
    // gives 1.0 MiB. GiB is the last unit, so larger sizes just grow, as in 2048.0 GiB.
    while (unit + 1 < std::size(kUnits) && value * 10 + 0.5 >= 1024 * 10) {
        value /= 1024;
        ++unit;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

const char* ModeName(DisplayMode mode)
{
    switch (mode) {
    case DisplayMode::Raw:
        return "Raw";
    case DisplayMode::Hex:
        return "Hex";
    case DisplayMode::Text:
        return "Text";
    case DisplayMode::Wrap:
        return "Wrap";
    }
    return "";
}

PaneTexts MakePaneTexts(const PaneFacts& facts)
{
    PaneTexts texts;
    const bool lines = facts.mode == DisplayMode::Text || facts.mode == DisplayMode::Wrap;
    texts.top = lines ? "Line " + GroupedNumber(facts.topLine) : "Offset " + Hex(facts.topOffset);
    const HighlightRange& sel = facts.selection;
    if (!sel.IsEmpty())
        texts.selection = "Sel " + Counted(sel.end - sel.first, "byte", "bytes") + " at " + Hex(sel.first);
    texts.file = SizeText(facts.length) + ", ";
    // A negative count drops this part, as in "3.2 MiB, Hex". An unfinished count of 1 reads "1+
    // lines", since more may follow.
    if (facts.lines >= 0)
        texts.file += GroupedNumber(facts.lines) + (facts.linesSoFar ? "+" : "") +
                      (facts.lines == 1 && !facts.linesSoFar ? " line, " : " lines, ");
    texts.file += ModeName(facts.mode);
    return texts;
}
