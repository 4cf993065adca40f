#!/usr/bin/env bash
# Writes src/engine/CharWidthTable.cpp: the cells each code point from 0x80 up
# takes on screen, as the C library's wcwidth gives them under C.UTF-8, kept
# as the ranges whose width is not 1. The engine must not depend on the user's
# locale, so the table is made once here and committed.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/widths.c" <<'C'
#define _XOPEN_SOURCE 700
#include <locale.h>
#include <stdio.h>
#include <wchar.h>
int main(void)
{
    if (!setlocale(LC_CTYPE, "C.UTF-8"))
        return 1;
    int previous = 1;
    unsigned start = 0x80;
    for (unsigned cp = 0x80; cp <= 0x110000; ++cp) {
        int w = cp < 0x110000 ? wcwidth((wchar_t)cp) : 1;
        if (cp >= 0xD800 && cp < 0xE000)
            w = -1; /* surrogates are no characters */
        if (w < 0)
            w = -1;
        if (w != previous) {
            if (previous != 1)
                printf("    {0x%05X, 0x%05X, %d},\n", start, cp - 1, previous);
            start = cp;
            previous = w;
        }
    }
    return 0;
}
C
cc -O2 -o "$work/widths" "$work/widths.c"
glibc=$(ldd --version | head -n 1 | sed 's/.* //')
{
  echo '// Made by scripts/char-widths.sh from the C library'"'"'s wcwidth under C.UTF-8'
  echo "// (glibc $glibc); do not edit by hand."
  echo '#include "engine/CharWidth.h"'
  echo
  echo 'namespace CharWidth {'
  echo
  echo 'const WidthRange kRanges[] = {'
  "$work/widths"
  echo '};'
  echo
  echo 'const std::size_t kRangeCount = sizeof kRanges / sizeof kRanges[0];'
  echo
  echo '} // namespace CharWidth'
} > src/engine/CharWidthTable.cpp
echo "wrote src/engine/CharWidthTable.cpp ($(grep -c '^    {' src/engine/CharWidthTable.cpp) ranges)"
