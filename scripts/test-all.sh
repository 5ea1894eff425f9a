#!/usr/bin/env bash
# The whole test run, from a fresh Debian 12 machine to one summary line:
#   1. installs what is missing (compilers, GoogleTest, Google Benchmark,
#      clang for the fuzzers, MinGW-w64, Wine, Xvfb, Japanese fonts/locale);
#   2. native build + ctest;
#   3. the same suite under AddressSanitizer and UndefinedBehaviorSanitizer,
#      then the suites that run threads (reading and converting side by side,
#      the background save) under ThreadSanitizer;
#   4. every libFuzzer target (fuzz/) for R318_FUZZ_SECONDS (default 60) on a
#      copy of its seed corpus;
#   5. the Windows cross build + ctest under Wine, on a private Xvfb display.
# A stage whose build fails counts as one failed test. The last line reads
# "tests: N passed, N failed"; the exit status is non-zero if anything failed.
#
#   sudo bash scripts/test-all.sh      (or as root: bash scripts/test-all.sh)
#
# Build folders go to $R318_BUILD_ROOT (default: build/ in the checkout);
# R318_STAGES="native sanitize tsan fuzz windows" (the default) picks the stages;
# R318_XVFB_FIRST (default 90) is the first X display number the Windows
# stage tries, so that runs side by side can keep to ranges of their own.
set -uo pipefail

# Everything runs inside main, which bash reads whole before running: editing
# this file during a run cannot change the run.
main() {

root=$(cd "$(dirname "$0")/.." && pwd)
buildRoot=${R318_BUILD_ROOT:-$root/build}
fuzzSeconds=${R318_FUZZ_SECONDS:-60}
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$buildRoot"
logs=$buildRoot/logs
mkdir -p "$logs"

passed=0
failed=0
failures=()
ctestPrefix=()  # command prefix (an environment) for the next ctest run

# R318_STAGES picks stages for a partial run, e.g. "native windows".
stages=${R318_STAGES:-native sanitize tsan fuzz windows}
want() { [[ " $stages " == *" $1 "* ]]; }

say() { printf '%s\n' "== $*"; }
elapsed() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

fail_stage() {  # name, log
  failed=$((failed + 1))
  failures+=("$1")
  say "$1 FAILED (log: $2)"
  tail -n 40 "$2" | sed 's/^/   | /'
}

# --- 1. packages ------------------------------------------------------------
packages=(cmake make g++ googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  g++-mingw-w64-x86-64 wine wine64 xvfb fonts-noto-cjk imagemagick locales)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  say "installing: ${missing[*]}"
  start=$SECONDS
  if ! { $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
         $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"; } \
       >"$logs/apt.log" 2>&1 </dev/null; then
    fail_stage "package installation" "$logs/apt.log"
  fi
  say "packages took $(elapsed $((SECONDS - start)))"
fi

# Runs ctest in a build folder and adds its counts; a run that reports no
# summary (it crashed or found nothing) counts as one failure.
run_ctest() {  # name, build dir, log
  local name=$1 dir=$2 log=$3
  (cd "$dir" && "${ctestPrefix[@]}" ctest --output-on-failure --timeout 1500) >"$log" 2>&1 </dev/null
  local summary
  summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$summary" ]; then
    fail_stage "$name (no ctest summary)" "$log"
    return
  fi
  local total bad
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  say "$name: $summary"
  if [ "$bad" -gt 0 ]; then
    failures+=("$name")
    grep -E '^\s*[0-9]+ - ' "$log" | sed 's/^/   | /'
    grep -E '\[  FAILED  \]' "$log" | sort -u | head -n 40 | sed 's/^/   | /'
  fi
}

buildTargets=()  # what the next build makes (default: everything)
configure_and_build() {  # name, build dir, log, cmake args...
  local name=$1 dir=$2 log=$3
  shift 3
  local targets=()
  [ ${#buildTargets[@]} -gt 0 ] && targets=(--target "${buildTargets[@]}")
  if ! { cmake -S "$root" -B "$dir" "$@" && cmake --build "$dir" -j"$jobs" "${targets[@]}"; } >"$log" 2>&1 </dev/null; then
    fail_stage "$name build" "$log"
    return 1
  fi
}

# --- 2. native ----------------------------------------------------------------
start=$SECONDS
if want native && configure_and_build native "$buildRoot/native" "$logs/native-build.log" -DCMAKE_BUILD_TYPE=Release \
    -DR318_WERROR=ON; then
  run_ctest native "$buildRoot/native" "$logs/native-test.log"
fi
want native && say "native took $(elapsed $((SECONDS - start)))"

# --- 3. sanitizers --------------------------------------------------------------
start=$SECONDS
if want sanitize && configure_and_build sanitize "$buildRoot/sanitize" "$logs/sanitize-build.log" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR318_SANITIZE=ON -DR318_WERROR=ON; then
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    run_ctest sanitize "$buildRoot/sanitize" "$logs/sanitize-test.log"
fi
want sanitize && say "sanitize took $(elapsed $((SECONDS - start)))"

# --- 3b. ThreadSanitizer ---------------------------------------------------------
start=$SECONDS
# ThreadSanitizer runs one program, the unit tests' threaded suites: only
# that program is built.
buildTargets=(r318_tests)
if want tsan && configure_and_build tsan "$buildRoot/tsan" "$logs/tsan-build.log" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR318_TSAN=ON -DR318_WERROR=ON -DR318_BENCH=OFF; then
  # The sanitizer's shadow memory needs the usual address layout; setarch -R
  # keeps a kernel's wide address randomisation from refusing it.
  ctestPrefix=(env TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}")
  command -v setarch >/dev/null && ctestPrefix+=(setarch "$(uname -m)" -R)
  run_ctest tsan "$buildRoot/tsan" "$logs/tsan-test.log"
  ctestPrefix=()
fi
buildTargets=()
want tsan && say "tsan took $(elapsed $((SECONDS - start)))"

# --- 4. fuzzers -----------------------------------------------------------------
start=$SECONDS
if ! want fuzz; then
  :
elif ! cmake -S "$root" -B "$buildRoot/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DR318_FUZZ=ON -DR318_TESTS=OFF -DR318_BENCH=OFF \
    >"$logs/fuzz-build.log" 2>&1 </dev/null; then
  fail_stage "fuzz configure" "$logs/fuzz-build.log"
else
  # Only the fuzz targets: each compiles the library sources it needs itself.
  mapfile -t fuzzTargets < <(cmake --build "$buildRoot/fuzz" --target help 2>/dev/null |
    sed -n 's/^\.\.\. \(fuzz_[A-Za-z0-9_]*\).*/\1/p')
  if [ ${#fuzzTargets[@]} -gt 0 ] &&
     ! cmake --build "$buildRoot/fuzz" -j"$jobs" --target "${fuzzTargets[@]}" \
       >>"$logs/fuzz-build.log" 2>&1 </dev/null; then
    fail_stage "fuzz build" "$logs/fuzz-build.log"
    fuzzTargets=()
  fi
  for target in "${fuzzTargets[@]}"; do
    bin=$(find "$buildRoot/fuzz" -type f -name "$target" -perm -u+x | head -n 1)
    if [ -z "$bin" ]; then
      fail_stage "fuzz $target (no program)" "$logs/fuzz-build.log"
      continue
    fi
    name=${target#fuzz_}
    work=$buildRoot/fuzz-run/$name
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    [ -d "$root/fuzz/corpus/$name" ] && cp -R "$root/fuzz/corpus/$name/." "$work/corpus/"
    log=$logs/fuzz-$name.log
    if "$bin" -max_total_time="$fuzzSeconds" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" >"$log" 2>&1 </dev/null; then
      passed=$((passed + 1))
      say "fuzz $target: passed ($(grep -E 'stat::number_of_executed_units' "$log" | awk '{print $2}') runs)"
    else
      fail_stage "fuzz $target" "$log"
    fi
  done
  [ ${#fuzzTargets[@]} -gt 0 ] || say "fuzz: no fuzz_* targets"
fi
want fuzz && say "fuzz took $(elapsed $((SECONDS - start)))"

# --- 5. Windows under Wine ------------------------------------------------------
start=$SECONDS
winBuild=$buildRoot/windows
if want windows && configure_and_build windows "$winBuild" "$logs/windows-build.log" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release -DR318_WERROR=ON; then
  # One Wine set-up with the gui tests, the screenshots and the benchmark:
  # the Japanese locale (made privately when missing), a private Xvfb and the
  # build's own prefix. ctest hands the environment on to Wine and the gui
  # tests' script.
  . "$root/scripts/wine-session.sh"
  trap wine_session_end EXIT
  wine_session_locale "$buildRoot/locale" >"$logs/locale.log" 2>&1 ||
    say "warning: could not generate the ja_JP.UTF-8 locale (see $logs/locale.log)"
  wine_session_display "${R318_XVFB_FIRST:-90}" "" "$logs/xvfb.log"
  wine_session_prefix "$winBuild/wineprefix" "$logs/wineboot.log"
  ctestPrefix=("${WINE_SESSION_JA[@]}")
  run_ctest windows "$winBuild" "$logs/windows-test.log"
  ctestPrefix=()
  wine_session_end
  trap - EXIT
fi
want windows && say "windows took $(elapsed $((SECONDS - start)))"

if [ ${#failures[@]} -gt 0 ]; then
  say "failed: ${failures[*]}"
fi
echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
}

main "$@"
