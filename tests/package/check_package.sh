#!/usr/bin/env bash
# Builds the release package of the Windows build and checks it as a user
# gets it: the zip's name carries the CMake version; it holds exactly the
# programs, the guide text, the licence, the change log, the sample selection
# and the pictures (every picture the guide points to among them); the guide
# text is UTF-8 with a byte-order mark and CR LF throughout; and the programs
# taken from the unpacked zip run under Wine and carry the version.
#
# usage: check_package.sh <cmake> <build folder> <version> <r318_version_check.exe> <docs/images>
set -u

if [ $# -ne 5 ]; then
  echo "usage: $0 <cmake> <build folder> <version> <version_check.exe> <images folder>" >&2
  exit 2
fi
cmake=$1
build=$(realpath "$2")
version=$3
versionCheck=$(realpath "$4")
images=$(realpath "$5")
name=r318-$version-win64
zip=$build/$name.zip
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

work=$(mktemp -d /tmp/r318-package.XXXXXX)
trap 'rm -rf "$work"' EXIT

rm -f "$zip"
if ! "$cmake" --build "$build" --target package >"$work/build.log" 2>&1; then
  tail -n 30 "$work/build.log"
  fail "the package target failed"
  exit 1
fi
[ -f "$zip" ] || { fail "no $name.zip"; exit 1; }

# The list of files, folders left out.
listed=$("$cmake" -E tar tf "$zip" | grep -v '/$' | sort)
expected=$( {
  printf '%s\n' "$name/r318.exe" "$name/r318-batch.exe" "$name/README-ja.txt" "$name/LICENSE.txt" \
    "$name/CHANGELOG.md" "$name/sample/JWC_TEMP.TXT"
  for picture in "$images"/*.png; do echo "$name/images/$(basename "$picture")"; done
} | sort)
if [ "$listed" != "$expected" ]; then
  fail "the package's files differ from what it must hold:"
  diff <(echo "$expected") <(echo "$listed") | sed 's/^/  /'
fi

(cd "$work" && "$cmake" -E tar xf "$zip") || fail "cannot unpack $name.zip"
dir=$work/$name

# The guide text: byte-order mark, CR LF on every line, valid UTF-8, and every
# picture it points to in the package.
guide=$dir/README-ja.txt
if [ -f "$guide" ]; then
  [ "$(head -c 3 "$guide" | od -An -tx1 | tr -d ' \n')" = efbbbf ] || fail "README-ja.txt has no UTF-8 mark"
  iconv -f UTF-8 -t UTF-8 "$guide" >/dev/null 2>&1 || fail "README-ja.txt is not UTF-8"
  # Every line ends in CR LF, and there is no CR elsewhere.
  if LC_ALL=C grep -qv $'\r$' "$guide" ||
     [ "$(tr -cd '\r' <"$guide" | wc -c)" != "$(tr -cd '\n' <"$guide" | wc -c)" ]; then
    fail "README-ja.txt has line ends other than CR LF"
  fi
  [ "$(head -n 1 "$guide" | tail -c +4)" = "r318 $version"$'\r' ] ||
    fail "README-ja.txt does not begin with version $version"
  while read -r picture; do
    [ -f "$dir/images/$picture" ] || fail "README-ja.txt points to images\\$picture, which is not in the package"
  done < <(grep -ao 'images\\[A-Za-z0-9._-]*\.png' "$guide" | sed 's/^images\\//' | sort -u)
fi

# The programs from the unpacked package.
if [ -f "$dir/r318-batch.exe" ]; then
  out=$(cd "$dir" && wine r318-batch.exe --version 2>"$work/wine.err" | tr -d '\r')
  [ "$(head -n 1 <<<"$out")" = "r318-batch $version" ] ||
    fail "r318-batch.exe --version says '$(head -n 1 <<<"$out")'; $(cat "$work/wine.err")"
  grep -qx "License: MIT" <<<"$out" || fail "r318-batch.exe --version names no MIT licence"
  report=$(cd "$dir" && wine r318-batch.exe --reset --report sample 2>&1 | tr -d '\r')
  grep -q "^SXF colours:" <<<"$report" || fail "r318-batch.exe does not convert the sample: $report"
fi
for program in r318.exe r318-batch.exe; do
  [ -f "$dir/$program" ] || continue
  flags=()
  [ "$program" = r318.exe ] && flags=(--manifest)
  wine "$versionCheck" "Z:$dir/$program" "$version" "${flags[@]}" | tr -d '\r' | sed 's/^/  /'
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "$program does not carry version $version"
done

if [ "$failures" -eq 0 ]; then
  echo "package $name.zip: ok ($(wc -l <<<"$listed") files)"
fi
[ "$failures" -eq 0 ]
