#pragma once

#include <QString>

#include <string>

// The command line's arguments as text for the parser, and back to the bytes
// they came from. File names are bytes and need not be UTF-8: an argument
// that is valid UTF-8 becomes the characters it encodes; in one that is not,
// each byte from 0x80 up becomes a lone low surrogate (U+DC80 to U+DCFF),
// which no valid UTF-8 gives. So no two arguments become the same text, and
// every part of one (the value after "--option=") gives back its own bytes.
[[nodiscard]] QString ArgumentText(const std::string& bytes);
[[nodiscard]] std::string ArgumentBytes(const QString& text);
