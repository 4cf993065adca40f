#pragma once

#include <string>

// Bytes that name something (a file's path, a message that quotes one) made
// safe for a terminal, a caption or a title: UTF-8 stays the characters it
// encodes; every byte that is not part of valid UTF-8 becomes \xNN, and so do
// the bytes of every character that would act instead of showing (the C0 and
// C1 controls, DEL, the line and paragraph separators and the marks that turn
// the direction of text), with \t, \n and \r for the common three. Nothing of
// the name is lost or hidden, and nothing in it moves the cursor, colours the
// terminal or breaks a title into lines.
[[nodiscard]] std::string EscapedText(const std::string& bytes);
