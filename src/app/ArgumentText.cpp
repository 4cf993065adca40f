/*
 * Turns the bytes of an argument into text and text into bytes. ArgumentText picks one form for
 * the whole argument, by decoding it on trial.
 */
#include "app/ArgumentText.h"

namespace {

constexpr char16_t kFirstEscape = 0xDC80; // stands for the byte 0x80

bool IsEscape(QChar c)
{
    return c.unicode() >= kFirstEscape && c.unicode() <= kFirstEscape + 0x7F;
}

} // namespace

QString ArgumentText(const std::string& bytes)
{
    const auto size = static_cast<qsizetype>(bytes.size());
    const QString decoded = QString::fromUtf8(bytes.data(), size);
    // fromUtf8 puts replacement characters where it cannot decode, so only getting the same bytes
    // back proves that nothing was lost.
    if (decoded.toUtf8() == QByteArray::fromRawData(bytes.data(), size))
        return decoded;
    QString escaped;
    escaped.reserve(size);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // The bytes 61 FF become U+0061 and U+DCFF (0xDC80 + 0x7F). Here even a well-formed
        // sequence beside a bad byte is escaped byte by byte.
        escaped += b < 0x80 ? QChar(b) : QChar(static_cast<char16_t>(kFirstEscape + (b - 0x80)));
    }
    return escaped;
}

std::string ArgumentBytes(const QString& text)
{
    std::string bytes;
    qsizetype plainFrom = 0;
    const auto appendPlain = [&](qsizetype to) {
        const QByteArray utf8 = text.mid(plainFrom, to - plainFrom).toUtf8();
        bytes.append(utf8.constData(), static_cast<size_t>(utf8.size()));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsEscape(text[i]))
            continue;
        appendPlain(i);
        bytes += static_cast<char>(0x80 + (text[i].unicode() - kFirstEscape));
        plainFrom = i + 1;
    }
    appendPlain(text.size());
    return bytes;
}
