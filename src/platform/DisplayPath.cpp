/*
 * The name is walked once, taking a whole valid sequence or a single escaped byte at each step, so
 * that a bad byte never swallows the good characters after it.
 */
#include "platform/DisplayPath.h"

namespace {

// The length of the valid UTF-8 sequence at i, or 0.
size_t SequenceAt(const std::string& s, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    // These bounds are for the second byte alone; later ones range over 0x80 to 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        // Above 0x8F the character would pass U+10FFFF.
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Comes before the reads below, for a name that ends inside a character.
    if (i + length > s.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

} // namespace

QString DisplayPath(const std::string& bytes)
{
    QString text;
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = SequenceAt(bytes, i);
        if (n == 0) {
            // Two digits, padded with 0: a lone 0xE9 becomes \xe9.
            text += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(bytes[i]), 2, 16, QLatin1Char('0'));
            ++i;
        } else {
            text += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(n));
            i += n;
        }
    }
    return text;
}
