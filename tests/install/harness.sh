# What the install tests share, sourced by them: a temporary folder $work
# removed at the end, checks that count their failures, and the end.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A check that failed: said, counted, and the test goes on.
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# A step the rest needs: its output kept in a log that is shown, and the
# test ended, when it fails.
quiet() {
  "$@" >"$work/log" 2>&1 || { cat "$work/log"; echo "FAILED: $*"; exit 1; }
}

# The end: status 1 after any failed check, else the line that says what passed.
finish() {
  [ "$failures" = 0 ] || exit 1
  echo "$*"
}
