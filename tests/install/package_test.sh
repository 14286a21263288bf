#!/usr/bin/env bash
# The Debian package: `cpack` of the build makes one .deb, which holds the
# program, its manual page, the runtime (libraries, headers, CMake package,
# pkg-config file), the licence files and the documents; unpacked with
# dpkg-deb into a temporary folder, its program runs a piped visit.
#
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
tree=$2
source "$(dirname "$0")/harness.sh"

quiet cpack --config "$build/CPackConfig.cmake" -B "$work/package"
debs=("$work"/package/*.deb)
[ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ] || { echo "FAILED: not one .deb: ${debs[*]}"; exit 1; }
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = tovrin ] || fail "the package is not named tovrin"
[ "$(dpkg-deb -f "$deb" Version)" = 1.0 ] || fail "the version is not 1.0"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "no dependency on the C library"

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/tovrin usr/share/man/man1/tovrin.1 \
  usr/share/applications/tovrin.desktop usr/share/icons/hicolor/128x128/apps/tovrin.png \
  usr/lib/libtovrin_runtime.a usr/lib/libtovrin_platform.a \
  usr/include/tovrin/tovrin.h usr/lib/cmake/tovrin/tovrinConfig.cmake usr/lib/pkgconfig/tovrin.pc \
  usr/share/doc/tovrin/LICENSE usr/share/doc/tovrin/THIRD-PARTY.md usr/share/doc/tovrin/README.md; do
  [ -f "$work/root/$file" ] || fail "the package lacks /$file"
done
# Every file the README and its documents link to is in the package, where
# the link points.
for page in "$work"/root/usr/share/doc/tovrin/README.md "$work"/root/usr/share/doc/tovrin/docs/*.md; do
  for target in $(grep -oE '\]\([^):#]+[)#]' "$page" | sed 's/^](//; s/.$//'); do
    [ -e "$(dirname "$page")/$target" ] || fail "${page#"$work"/root} links to $target, not in the package"
  done
done
cmp -s "$tree/LICENSE" "$work/root/usr/share/doc/tovrin/LICENSE" || fail "LICENSE differs from the tree's"

printf 'tea\r2\r ' | timeout 30 "$work/root/usr/bin/tovrin" >"$work/visit.txt" 2>"$work/visit.err" ||
  fail "the unpacked program ended with status $?"
printf '%s\n' 'The Tovrin version 1.0' 'What would you like, sir?' ' tea' 'The Tovrin gives you tea' '' \
  'Would you like something else, sir?' '1.Yes/2.No 2' '' 'The Tovrin has left.' >"$work/expected.txt"
diff -u "$work/expected.txt" "$work/visit.txt" || fail "the visit's transcript differs"
[ ! -s "$work/visit.err" ] || fail "stderr: $(cat "$work/visit.err")"

finish "the package: $(basename "$deb") holds the program, the runtime and the licence; the program runs"
