#pragma once

#include "engine/SearchPattern.h"

#include <iosfwd>
#include <string>

// What --find looks for and how it reports it.
struct FindOptions {
    std::string pattern;
    PatternOptions options;
    bool count = false; // the number of hits only
};

// Prints the hits of the pattern in the file, one line each in the order a
// forward scan finds them, each after the end of the one before (as grep -o
// takes them): "0x1a2b 6699 line 42 length 5", the offset in hexadecimal and
// in decimal, the line (from 1) it starts on and its length in bytes. With
// count, the number of hits alone. Returns the exit status as grep does: 0
// when there is a hit, 1 when there is none, 2 after a pattern that does not
// compile or a file that cannot be read, with a message on err.
int RunFind(const std::string& path, const FindOptions& options, std::ostream& out, std::ostream& err);
// The same for the stream of the descriptor (standard input), read to its end first.
int RunStreamFind(int fd, const FindOptions& options, std::ostream& out, std::ostream& err);
