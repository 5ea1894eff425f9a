#!/usr/bin/env bash
# Lays out every C++ source of the repository by .clang-format (clang-format 14,
# Debian's package). With --check it changes nothing and fails when a file
# would change. docs/library.md quotes docs/examples/*.cpp whole, and the
# library_package test holds it to them: re-quote an example after laying it out.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ ${1:-} == --check ]]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
