#pragma once

#include "engine/RegexProgram.h"

#include <optional>
#include <string>
#include <string_view>

// Bytes that every match of a regular expression holds, found by a small and
// cautious reading of its text, when the pattern also can never match a line
// feed: then every match lies within one line and holds these bytes, so a
// search may look for them first and try the pattern only on their lines.
//
// Taken: the longest run of plain characters at the top level of a pattern
// without a top-level "|", none of them made optional or repeated by a
// quantifier that follows. Any construct that could match a line feed, or
// whose reading is in doubt, refuses the whole pattern: inline options and
// verbs, lookarounds, backreferences, \s \S \D \W \H \v \R \N \p \x and every
// other escape not known to be safe, negated classes, POSIX [:space:] and
// [:cntrl:], class ranges over the line feed, a raw line feed, and "{" that
// is not a counted repeat. Ignoring case the bytes match in either ASCII
// case; with utf8 they are then ASCII only and never K or S, which Unicode
// also folds from the Kelvin sign and the long s.
//
// Nothing (std::nullopt) when the pattern is refused or holds no such run.
[[nodiscard]] std::optional<std::string> FindRequiredLiteral(std::string_view text, const CRegexProgram::Flags& flags);
