#!/bin/sh
# Runs every fuzz target of build-fuzz/bin for SECONDS seconds, PARALLEL of
# them at a time, and prints the coverage each one reached (libFuzzer's cov:
# and ft: figures, with the runs made and the corpus kept).
#
#   fuzz/run_targets.sh SECONDS PARALLEL
#
# A target works in build-fuzz/corpus/NAME, which it keeps between runs, and
# also reads its checked-in seeds fuzz/corpus/NAME; it gets the dictionary
# fuzz/dict/NAME.dict when there is one. Its output goes to
# build-fuzz/NAME.log and anything it finds to build-fuzz/findings/. The
# script fails when any target found something (the end of its log is
# shown).
set -u

if [ "${1:-}" = "--one" ]; then
  seconds=$2
  target=$3
  name=$(basename "$target")
  mkdir -p "build-fuzz/corpus/$name" build-fuzz/findings
  set -- -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$name-"
  [ -f "fuzz/dict/$name.dict" ] && set -- "$@" -dict="fuzz/dict/$name.dict"
  set -- "$@" "build-fuzz/corpus/$name"
  [ -d "fuzz/corpus/$name" ] && set -- "$@" "fuzz/corpus/$name"
  if "$target" "$@" >"build-fuzz/$name.log" 2>&1; then
    last=$(grep -E '^#[0-9]+.*cov: ' "build-fuzz/$name.log" | tail -1)
    runs=$(printf '%s\n' "$last" | sed -E 's/^#([0-9]+).*/\1/')
    figures=$(printf '%s\n' "$last" | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+')
    printf '%-24s %s runs: %s\n' "$name" "$figures" "$runs"
  else
    printf '%s FOUND SOMETHING (build-fuzz/%s.log):\n' "$name" "$name"
    tail -50 "build-fuzz/$name.log"
    exit 1
  fi
  exit 0
fi

seconds=${1:?seconds per target}
parallel=${2:-4}
echo "fuzzing every target for $seconds s, $parallel at a time"
ls build-fuzz/bin/*_fuzz | xargs -n 1 -P "$parallel" "$0" --one "$seconds"
