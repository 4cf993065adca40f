#!/usr/bin/env bash
# --print-pdf writes the page the Print command would, with its header line,
# and ends without a window, here with a display present.
source "$(dirname "$0")/lib.sh"
start_x
for i in $(seq 300); do printf 'printed line %03d\n' "$i"; done > "$work/page.txt"
timeout 120 "$kelo" --print-pdf "$work/page.pdf" "$work/page.txt" || fail "--print-pdf ended with a failure"
[ "$(head -c 5 "$work/page.pdf")" = "%PDF-" ] || fail "no PDF was written"
pdfinfo "$work/page.pdf" | grep -qE '^Pages: +1$' || fail "the PDF has not one page"
text=$(pdftotext -layout "$work/page.pdf" -)
grep -q "page.txt" <<< "$text" || fail "the page header does not name the file"
grep -q 'printed line 001' <<< "$text" || fail "the page does not start at the top"
grep -q 'printed line 040' <<< "$text" || fail "the page is cut short"
grep -q 'printed line 300' <<< "$text" && fail "the page holds more than a page"
title_shown '^Kelo' && fail "--print-pdf showed a window"
finish
