#!/usr/bin/env bash
# What an install puts in place: the files at their freedesktop paths, a
# desktop entry and AppStream metadata that their validators accept, a manual
# page that documents every option the program lists, and a Debian package
# with the same files, the dependencies read off the binary and the fonts.
set -u
source_dir="$1"
build_dir="$2"
kelo="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

expected="usr/bin/kelo
usr/share/applications/kelo.desktop
usr/share/icons/hicolor/128x128/apps/kelo.png
usr/share/icons/hicolor/16x16/apps/kelo.png
usr/share/icons/hicolor/22x22/apps/kelo.png
usr/share/icons/hicolor/24x24/apps/kelo.png
usr/share/icons/hicolor/256x256/apps/kelo.png
usr/share/icons/hicolor/32x32/apps/kelo.png
usr/share/icons/hicolor/48x48/apps/kelo.png
usr/share/icons/hicolor/64x64/apps/kelo.png
usr/share/icons/hicolor/scalable/apps/kelo.svg
usr/share/man/man1/kelo.1.gz
usr/share/metainfo/org.kelo.Kelo.metainfo.xml"

# cmake --install
DESTDIR="$work/root" cmake --install "$build_dir" --prefix /usr > "$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
installed=$(cd "$work/root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$(LC_ALL=C sort <<< "$expected")" ] || fail "installed files differ: $installed"
for size in 16 22 24 32 48 64 128 256; do
  file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/kelo.png" | grep -q "PNG image data, $size x $size," ||
    fail "the ${size}x$size icon is not a PNG of that size"
done

# The desktop entry and the metadata
entry="$work/root/usr/share/applications/kelo.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
for line in 'Name=Kelo' 'Exec=kelo %F' 'Icon=kelo' 'MimeType=application/octet-stream;text/plain;'; do
  grep -qxF "$line" "$entry" || fail "the desktop entry lacks '$line'"
done
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.kelo.Kelo.metainfo.xml" > "$work/as.log" 2>&1 ||
  { cat "$work/as.log"; fail "appstreamcli rejects the metadata"; }

# The manual page: clean for groff, and every option of --help in it
page="$work/kelo.1"
gzip -dc "$work/root/usr/share/man/man1/kelo.1.gz" > "$page"
warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
"$kelo" --help > "$work/help.txt" || fail "--help ended with a failure"
options=$(grep -oE -- '--[a-z][a-z-]*' "$work/help.txt" | sort -u)
[ -n "$options" ] || fail "--help lists no option"
rendered=$(groff -man -Tutf8 "$page" 2>/dev/null | sed 's/.\x08//g')
for option in $options; do
  grep -qF -- "$option" <<< "$rendered" || fail "the manual page does not document $option"
done

# A file past the 32-bit ranges opens, and its last bytes show their full offset.
size=$((5 << 30))
truncate -s "$size" "$work/big" || fail "no sparse file could be made"
printf 'MARK' | dd of="$work/big" bs=1 seek=$((size - 4)) conv=notrunc status=none || fail "no marker could be written"
"$kelo" --dump --mode hex --cols 80 --rows 2 --top $((size - 4)) "$work/big" > "$work/big.txt" 2>&1 ||
  fail "a file of $size bytes does not dump: $(cat "$work/big.txt")"
grep -qE "^13ffffff[0-9a-f] .*4d 41 52 4b" "$work/big.txt" || fail "the end of a 5 GiB file shows another offset: $(cat "$work/big.txt")"
# Standard input as FILE: the dump of a pipe is the dump of its bytes in a file.
printf 'one\ntwo\t2\nthree\001\n' > "$work/piped"
printf 'one\ntwo\t2\nthree\001\n' | "$kelo" --dump --mode text --cols 40 - > "$work/piped.txt" 2>&1 ||
  fail "kelo --dump - fails on a pipe: $(cat "$work/piped.txt")"
"$kelo" --dump --mode text --cols 40 "$work/piped" > "$work/file.txt" 2>&1 || fail "kelo --dump of a file fails"
cmp -s "$work/piped.txt" "$work/file.txt" ||
  fail "the dump of standard input differs from that of the file: $(cat "$work/piped.txt")"
grep -q '^00003  three' "$work/piped.txt" || fail "the dump of standard input lacks its third line: $(cat "$work/piped.txt")"
# Each page as one line of words, the manual page as man shows it (unbroken).
words() { tr -s ' \n' '  '; }
groff -man -Tutf8 -rHY=0 -rLL=1000n "$page" 2>/dev/null | sed 's/.\x08//g' | words > "$work/page.txt"
words < "$work/root/usr/share/metainfo/org.kelo.Kelo.metainfo.xml" > "$work/metainfo.txt"
words < "$source_dir/README.md" > "$work/readme.txt"
for doc in page metainfo readme; do
  grep -qE "2 GiB|2147483647" "$work/$doc.txt" && fail "the $doc still names a largest file"
  grep -qiF "any size" "$work/$doc.txt" || fail "the $doc does not say that files of any size open"
done
"$kelo" --no-such-option > "$work/out.txt" 2> "$work/err.txt"
status=$?
[ "$status" -eq 2 ] || fail "an unknown option ends with $status, not 2"
grep -q '^Usage: kelo' "$work/err.txt" || fail "an unknown option does not show the usage"

# The Debian package
(cd "$build_dir" && cpack -G DEB -B "$work/pkg" > "$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/pkg/kelo_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libqt6core6 libqt6widgets6 libqt6printsupport6 libqt6network6 fonts-dejavu-core; do
  grep -qE "(^|, )$package( |,|$)" <<< "$depends" || fail "the package does not depend on $package: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in fonts-liberation fonts-wqy-microhei; do
  grep -qE "(^|, )$package( |,|$)" <<< "$recommends" || fail "the package does not recommend $package: $recommends"
done
packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort)
[ "$packaged" = "$(LC_ALL=C sort <<< "$expected")" ] || fail "the package holds other files: $packaged"
echo ok
