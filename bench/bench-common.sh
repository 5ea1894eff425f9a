# shellcheck shell=bash
# The opening the whole-process benchmark scripts share. Sourced, not run,
# with the script's arguments, after naming its default number of runs:
#
#   defaultRuns=3
#   . "$(dirname "$0")/bench-common.sh"
#   bench_need /usr/bin/time
#   bench_build r318-batch                    # and the selection generator
#   bench_selection "$work/JWC_TEMP.TXT" "$entities"
#
# Sets root (the checkout), benchBuild (the native Release build without
# tests: $R318_BENCH_BUILD, default build/bench), entities ($1, default
# 1,000,000), runs ($2, default $defaultRuns) and work (a fresh folder,
# removed on exit unless the script sets its own EXIT trap).

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
benchBuild=${R318_BENCH_BUILD:-$root/build/bench}
entities=${1:-1000000}
runs=${2:-$defaultRuns}
work=$(mktemp -d "${TMPDIR:-/tmp}/r318-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# bench_need <program>...: stops the script unless each program is there.
bench_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || {
      echo "$(basename "$0" .sh): $tool is not installed" >&2
      exit 1
    }
  done
}

# bench_build <target>...: builds the targets and the selection generator.
bench_build() {
  cmake -S "$root" -B "$benchBuild" -DCMAKE_BUILD_TYPE=Release -DR318_TESTS=OFF >/dev/null
  cmake --build "$benchBuild" -j2 --target "$@" gen_selection >/dev/null
}

# bench_selection <file> <entities>: generates a selection and reads it once,
# so that every run starts from a warm page cache.
bench_selection() {
  "$benchBuild/bench/gen_selection" "$1" "$2" >/dev/null
  cat "$1" >/dev/null
}

# bench_less <a> <b>: true when the number a is less than b.
bench_less() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
