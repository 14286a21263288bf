#!/usr/bin/env bash
# The runtime as a program outside this tree uses it. The build is installed
# into a temporary prefix; examples/ is built there with CMake's
# find_package, and guess.cpp once more with pkg-config on a plain compiler
# line; the README's example is taken out of README.md and built both ways;
# each program runs with piped keys and its stdout to a file (the
# transcript), which must equal its expected transcript in transcripts/,
# with the exit status given and nothing on stderr. Last, a parent project
# takes the tree in with add_subdirectory (parent/CMakeLists.txt checks it).
#
#   consumer_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
tree=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/harness.sh"

quiet cmake --install "$build" --prefix "$work/prefix"
quiet cmake -S "$tree/examples" -B "$work/examples" -DCMAKE_PREFIX_PATH="$work/prefix"
quiet cmake --build "$work/examples" -j 4
export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
# shellcheck disable=SC2046  # the flags are separate words
quiet "${CXX:-c++}" -std=c++20 -o "$work/guess-pc" "$tree/examples/guess.cpp" \
  $(pkg-config --static --cflags --libs tovrin)

# The README's example exactly as it stands there: the fenced blocks that
# begin with "// hello.cpp" and "# CMakeLists.txt", built with CMake, and
# its compiler line with pkg-config, run as written.
readme_block() {
  awk -v first="$1" '
    inside && /^```/ { exit }
    inside { print; next }
    fence && $0 == first { inside = 1; print; next }
    { fence = /^```/ }' "$tree/README.md"
}
mkdir -p "$work/hello"
readme_block '// hello.cpp' >"$work/hello/hello.cpp"
readme_block '# CMakeLists.txt' >"$work/hello/CMakeLists.txt"
compile_line=$(grep -m 1 '^g++ .*hello\.cpp' "$tree/README.md" || true)
[ -s "$work/hello/hello.cpp" ] && [ -s "$work/hello/CMakeLists.txt" ] && [ -n "$compile_line" ] ||
  { echo "FAILED: README.md lacks the example's hello.cpp, CMakeLists.txt or compiler line"; exit 1; }
quiet cmake -S "$work/hello" -B "$work/hello/build" -DCMAKE_PREFIX_PATH="$work/prefix"
quiet cmake --build "$work/hello/build"
(cd "$work/hello" && quiet bash -c "$compile_line")

# check NAME STATUS KEYS PROGRAM [ARG...]: KEYS as printf %b reads them.
# No display and a silent sound driver: graphics draws off-screen.
mkdir -p "$work/run/notes"
cd "$work/run"
check() {
  local name=$1 expected=$2 keys=$3 status=0
  shift 3
  printf '%b' "$keys" |
    timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$@" \
      >"$name.out" 2>"$name.err" || status=$?
  diff -u "$here/transcripts/$name.txt" "$name.out" || fail "$name: the transcript differs"
  [ "$status" = "$expected" ] || fail "$name: exit status $status, not $expected"
  [ ! -s "$name.err" ] || fail "$name: stderr: $(cat "$name.err")"
}

check hello 0 'Ann\r ' "$work/hello/build/hello"
check hello 0 'Ann\r ' "$work/hello/hello"

# The secret of seed 7 is 98. The key after the right guess is typed during
# the tone's pause (the ending empties it away); the next one ends.
check guess 0 '50\rx\r99\r\r98\rab' "$work/examples/guess" 7
check guess 0 '50\rx\r99\r\r98\rab' "$work/guess-pc" 7
check guess-esc 0 '3\r\033' "$work/examples/guess" 7

printf 'one\ntwo\r\nthree' >notes/three.txt
: >empty.txt
check count-lines 0 '' "$work/examples/count_lines" 'notes\three.txt'
check count-lines-empty 0 '' "$work/examples/count_lines" empty.txt
check count-lines-missing 255 ' ' "$work/examples/count_lines" missing.txt

check boxes 0 'k' "$work/examples/boxes" boxes.png
# A 640x480 PNG: the signature, then the IHDR chunk's width and height.
header=$(od -An -tx1 -N24 boxes.png | tr -d ' \n')
[ "$header" = 89504e470d0a1a0a0000000d4948445200000280000001e0 ] ||
  fail "boxes.png is not a 640x480 PNG: $header"

quiet cmake -S "$here/parent" -B "$work/parent" -DTOVRIN_SOURCE_DIR="$tree"

finish "the installed package: examples built and run, a parent project configured"
