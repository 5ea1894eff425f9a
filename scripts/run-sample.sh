#!/usr/bin/env bash
# The product's main job on the bundled sample selection: builds r318-batch
# (installing the compiler and CMake first on a fresh Debian machine), copies
# examples/JWC_TEMP.TXT into build/sample/, converts the copy with the reset
# button's positions, and prints the summary and where the converted file is.
#
#   bash scripts/run-sample.sh [r318-batch options...]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${R318_BUILD_ROOT:-$root/build}/run

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DR318_TESTS=OFF -DR318_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target r318-batch >/dev/null

sample=${R318_BUILD_ROOT:-$root/build}/sample
mkdir -p "$sample"
cp "$root/examples/JWC_TEMP.TXT" "$sample/JWC_TEMP.TXT"
if [ $# -eq 0 ]; then set -- --reset; fi
"$build/r318-batch" "$@" "$sample"
