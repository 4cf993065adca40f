/*
 * Converts a file name to a QString by way of EscapedText.
 */
#include "platform/qt/DisplayPath.h"

#include "platform/EscapedText.h"

QString DisplayPath(const std::string& bytes)
{
    const std::string text = EscapedText(bytes);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
