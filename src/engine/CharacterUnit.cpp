#include "engine/CharacterUnit.h"

#include "engine/CharWidth.h"

namespace {

constexpr unsigned char LF = 0x0A;
constexpr int kLongestSequence = 4;

// A well-formed printable character, or one byte of anything else.
struct Element {
    std::int64_t first;
    std::int64_t end;
    bool noCells; // a combining mark, drawn over the unit before it
};

Element ElementFrom(const unsigned char* data, std::int64_t length, std::int64_t p)
{
    if (data[p] < 0x80)
        return {p, p + 1, false};
    const CharWidth::Char c = CharWidth::Decode(data + p, length - p);
    if (c.length == 0)
        return {p, p + 1, false};
    return {p, p + c.length, c.cells == 0};
}

// The element that holds the byte at o. UTF-8 finds its own way back: the
// character around a continuation byte starts at most three bytes before it,
// at the first byte that is no continuation.
Element ElementHolding(const unsigned char* data, std::int64_t length, std::int64_t o)
{
    for (std::int64_t p = o; p >= 0 && p > o - kLongestSequence; --p) {
        if ((data[p] & 0xC0) == 0x80)
            continue;
        const Element e = ElementFrom(data, length, p);
        return e.end > o ? e : Element{o, o + 1, false};
    }
    return {o, o + 1, false};
}

// The marks right before p, back to what they are drawn over or to the start
// of the line: where they begin, and whether nothing is before them.
struct MarkRun {
    std::int64_t first;
    bool startsLine;
};

MarkRun MarksBefore(const unsigned char* data, std::int64_t length, std::int64_t p)
{
    while (p > 0 && data[p - 1] != LF) {
        const Element before = ElementHolding(data, length, p - 1);
        if (!before.noCells)
            return {p, false};
        p = before.first;
    }
    return {p, true};
}

} // namespace

HighlightRange CharacterUnitAt(const unsigned char* data, std::int64_t length, std::int64_t offset)
{
    if (!data || offset < 0 || offset >= length)
        return {offset, offset + 1};
    // The element the offset's marks are drawn over, if any; marks that start
    // the line, and the element after them, take the unit back to them.
    const Element held = ElementHolding(data, length, offset);
    std::int64_t first = held.first;
    if (held.noCells) {
        const MarkRun marks = MarksBefore(data, length, held.first);
        first = marks.startsLine ? marks.first : ElementHolding(data, length, marks.first - 1).first;
    }
    if (const MarkRun leading = MarksBefore(data, length, first); leading.startsLine)
        first = leading.first;
    // Forward over leading marks to their element, then that element's marks.
    Element e = ElementFrom(data, length, first);
    while (e.noCells && e.end < length)
        e = ElementFrom(data, length, e.end);
    std::int64_t end = e.end;
    if (data[end - 1] == LF)
        return {first, end};
    while (end < length) {
        const Element after = ElementFrom(data, length, end);
        if (!after.noCells)
            break;
        end = after.end;
    }
    return {first, end};
}
