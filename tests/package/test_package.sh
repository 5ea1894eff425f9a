#!/usr/bin/env bash
# The exchange library as tool authors get it: installs the package of a
# finished build into a temporary prefix, builds the five example tools and
# the guide's examples from copies of their sources against that prefix
# alone, and runs them on fixtures with byte-exact expected outputs.
#
#   test_package.sh native  BUILD_DIR SOURCE_DIR [sanitized]
#   test_package.sh windows BUILD_DIR SOURCE_DIR      (MinGW build; runs under wine)
set -u
mode=$1
build=$2
source=$3
sanitized=${4:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$source/tests/data/package
passed=0
failed=0
ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }

# --- the package ---------------------------------------------------------------
prefix=$work/prefix
if ! cmake --install "$build" --component library --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
echo "installed:"
(cd "$prefix" && find . -type f | sort | sed 's/^\.\//  /')
pkg=lib/cmake/CadExchange
headers="CadExchange CodeTables CadWalk CadEntities CadGeometry CadTransform ToolSupport ToolOptions MyFunc"
for f in lib/libCadExchange.a lib/libCadTool.a $pkg/CadExchangeConfig.cmake \
         $pkg/CadExchangeConfigVersion.cmake $pkg/CadExchangeTargets.cmake; do
  [ -f "$prefix/$f" ] && ok || bad "not installed: $f"
done
for h in $headers; do
  f=include/cadexchange/$h.h
  [ -f "$prefix/$f" ] && ok || bad "not installed: $f"
done
# No system header and no internal one beyond the five in detail/.
system='#include <(windows|shellapi|unistd|fcntl|pthread|iconv|signal)\.h>|#include <sys/'
if grep -rnE "$system" "$prefix/include"; then
  bad "a system header leaks into the installed headers"
else ok; fi
internal=$(cd "$prefix/include/cadexchange/detail" && find . -type f | sort | tr '\n' ' ')
[ "$internal" = "./exchange/CadList.h ./exchange/OutBuf.h ./platform/BlockMemory.h ./platform/FileIdentity.h ./platform/Language.h " ] &&
  ok ||
  bad "detail/ holds: $internal"
# The package must not point back into the source or build tree.
if grep -rlF -e "$source" -e "$build" "$prefix/lib/cmake"; then
  bad "the package names the build's folders"
else ok; fi

# Each public header stands alone.
if [ "$mode" = native ]; then
  for h in $headers; do
    if echo "#include <cadexchange/$h.h>" | c++ -std=c++20 -Wall -Wextra -Werror -fsyntax-only -x c++ \
         -I"$prefix/include" -I"$prefix/include/cadexchange/detail" - 2>"$work/header.log"; then ok; else
      bad "cadexchange/$h.h does not compile on its own"
      cat "$work/header.log"
    fi
  done
fi

# --- building against it ----------------------------------------------------------
src=$work/src
mkdir -p "$src"
examples="restyle copy-to-layer text-to-layer move-by drop-layer"
for e in $examples; do cp -R "$source/examples/$e" "$src/"; done
cp -R "$source/docs/examples" "$src/guide"
cat >"$src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(cadexchange_package_test LANGUAGES CXX)
add_subdirectory(restyle)
add_subdirectory(copy-to-layer)
add_subdirectory(text-to-layer)
add_subdirectory(move-by)
add_subdirectory(drop-layer)
# The guide's examples once, in the native build.
if(NOT CMAKE_CROSSCOMPILING)
  add_subdirectory(guide)
endif()
CMAKE
args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON)
if [ "$mode" = windows ]; then
  # The toolchain file keeps find_package inside the MinGW root; the
  # package's own folder is named instead.
  args+=(-DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64.cmake"
         -DCadExchange_DIR="$prefix/lib/cmake/CadExchange")
  exe=.exe
else
  exe=""
  if [ "$sanitized" = 1 ]; then
    args+=(-DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all"
           -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined")
  fi
fi
if cmake -S "$src" -B "$work/build" "${args[@]}" >"$work/configure.log" 2>&1 &&
   cmake --build "$work/build" -j2 >"$work/build.log" 2>&1; then
  ok
else
  cat "$work/configure.log" "$work/build.log" 2>/dev/null | tail -n 60
  echo "FAIL: the examples do not build against the installed package"
  echo "package: $passed passed, $((failed + 1)) failed"
  exit 1
fi
if grep -n "warning:" "$work/build.log"; then bad "warnings in the examples' build"; else ok; fi
bin=$work/build
restyle=$bin/restyle/restyle$exe
copytolayer=$bin/copy-to-layer/copy-to-layer$exe
texttolayer=$bin/text-to-layer/text-to-layer$exe
moveby=$bin/move-by/move-by$exe
droplayer=$bin/drop-layer/drop-layer$exe

# Runs a built program; under wine for the Windows build, paths through Z:.
run() {
  if [ "$mode" = windows ]; then
    local prog=$1
    shift
    local a=()
    for x in "$@"; do
      case $x in /*) a+=("Z:$x") ;; *) a+=("$x") ;; esac
    done
    wine "$prog" "${a[@]}"
  else
    "$@"
  fi
}

# --- the example tools on the sample selection ---------------------------------------
sample=$source/examples/JWC_TEMP.TXT
check_output() {  # name, expected file, actual file, exit code, stdout file
  local name=$1 expected=$2 actual=$3 code=$4 out=$5
  if [ "$code" -ne 0 ]; then
    bad "$name: exit $code"
    cat "$out"
  elif cmp -s "$expected" "$actual"; then
    ok
  else
    bad "$name: output differs from $(basename "$expected")"
    diff <(tr -d '\r' <"$expected" | iconv -f CP932 -t UTF-8) \
         <(tr -d '\r' <"$actual" | iconv -f CP932 -t UTF-8) | head -n 20
  fi
}

run "$restyle" --lgrp 3 --lay A --col 2 --ltp 1 --wid 5 -o "$work/all.txt" "$sample" >"$work/out" 2>&1
check_output "restyle with every override" "$data/restyle-all.txt" "$work/all.txt" $? "$work/out"
grep -q "block references: 1 (not written" "$work/out" && ok || bad "restyle does not tell of the block reference"

# In place, INPUT a folder, most attributes kept.
mkdir "$work/inplace"
cp "$sample" "$work/inplace/JWC_TEMP.TXT"
run "$restyle" --lay 4 "$work/inplace" >"$work/out" 2>&1
check_output "restyle in place, layer only" "$data/restyle-layer.txt" "$work/inplace/JWC_TEMP.TXT" $? \
  "$work/out"

run "$copytolayer" --lgrp 5 --lay 1 -o "$work/copy.txt" "$sample" >"$work/out" 2>&1
check_output "copy-to-layer" "$data/copy-to-layer.txt" "$work/copy.txt" $? "$work/out"
grep -q "entities: 26 kept, 26 copied to layer group 5, layer 1" "$work/out" && ok ||
  { bad "copy-to-layer's summary"; cat "$work/out"; }

run "$texttolayer" --lgrp 1 --lay 2 -o "$work/texts.txt" "$sample" >"$work/out" 2>&1
check_output "text-to-layer" "$data/text-to-layer.txt" "$work/texts.txt" $? "$work/out"
grep -q "texts moved: 3" "$work/out" && ok || { bad "text-to-layer's summary"; cat "$work/out"; }
# A selection with entities the emitters refuse: refused, then written
# without them when asked, and told which.
reader=$source/tests/data/reader/selection-utf8bom.txt
run "$texttolayer" --lay c -o "$work/texts-utf8.txt" "$reader" >"$work/out" 2>&1
code=$?
if [ "$code" -eq 1 ] && grep -q "2 entities cannot be written back" "$work/out" && [ ! -e "$work/texts-utf8.txt" ]
then ok; else bad "text-to-layer took a selection with unwritable entities: exit $code"; cat "$work/out"; fi
run "$texttolayer" --lay c --drop-unwritable -o "$work/texts-utf8.txt" "$reader" >"$work/out" 2>&1
check_output "text-to-layer --drop-unwritable" "$data/text-to-layer-utf8.txt" "$work/texts-utf8.txt" $? \
  "$work/out"
grep -q "circular solid (se): 1, fill code not supported (entity 16)" "$work/out" && ok ||
  { bad "text-to-layer does not name what it left out"; cat "$work/out"; }
run "$moveby" --dx 10.5 --dy -3 -o "$work/moved.txt" "$sample" >"$work/out" 2>&1
check_output "move-by" "$data/move-by.txt" "$work/moved.txt" $? "$work/out"
grep -q "entities moved: 26" "$work/out" && ok || { bad "move-by's summary"; cat "$work/out"; }
run "$droplayer" --layer A2 -o "$work/dropped.txt" "$sample" >"$work/out" 2>&1
check_output "drop-layer" "$data/drop-layer.txt" "$work/dropped.txt" $? "$work/out"
grep -q "left out: 9 on layer group A, layer 2" "$work/out" && ok || { bad "drop-layer's summary"; cat "$work/out"; }
# Nothing to do writes the selection as read back: a move by (0, 0) and the
# drop of a layer that holds nothing give restyle's output without overrides.
run "$restyle" -o "$work/as-read.txt" "$sample" >"$work/out" 2>&1 || { bad "restyle without overrides"; cat "$work/out"; }
run "$moveby" --dx 0 --dy=-0 -o "$work/moved0.txt" "$sample" >"$work/out" 2>&1
check_output "move-by by (0, 0)" "$work/as-read.txt" "$work/moved0.txt" $? "$work/out"
run "$droplayer" --layer ff -o "$work/dropped-none.txt" "$sample" >"$work/out" 2>&1
check_output "drop-layer of an empty layer" "$work/as-read.txt" "$work/dropped-none.txt" $? "$work/out"
grep -q "left out: 0 on layer group F, layer F" "$work/out" && ok || { bad "drop-layer's summary, empty layer"; cat "$work/out"; }
# The losses are judged on what a tool writes: what drop-layer leaves out
# is no loss, what it keeps is.
printf 'hq\r\nlg1\r\nly2\r\nci 1 1 0\r\nlg0\r\nly0\r\n 0 0 1 1\r\n' >"$work/loss.txt"
run "$droplayer" --layer 12 -o "$work/loss-dropped.txt" "$work/loss.txt" >"$work/out" 2>&1
code=$?
[ "$code" -eq 0 ] && [ "$(tr -d '\r' <"$work/loss-dropped.txt" | tr '\n' ' ')" = "hd lg0 ly0 lc1 lt1 0 0 1 1 lg1 ly2 " ] && ok ||
  { bad "drop-layer refused or kept an unwritable entity it left out: exit $code"; cat "$work/out"; }
run "$droplayer" --layer 00 -o "$work/loss-kept.txt" "$work/loss.txt" >"$work/out" 2>&1
code=$?
if [ "$code" -eq 1 ] && grep -q "1 entity cannot be written back" "$work/out" && ! grep -q -- "--drop-unwritable" "$work/out" &&
   [ ! -e "$work/loss-kept.txt" ]; then ok; else bad "drop-layer took an unwritable entity it kept: exit $code"; cat "$work/out"; fi
# A layer holding everything: drop-layer means to erase the selection, so
# it writes an output of no entity, which the frame refuses of other tools.
printf 'hq\r\nlg1\r\nly2\r\n 0 0 1 1\r\nci 5 5 2\r\n' >"$work/one-layer.txt"
run "$droplayer" --layer 12 -o "$work/all-dropped.txt" "$work/one-layer.txt" >"$work/out" 2>&1
code=$?
[ "$code" -eq 0 ] && [ "$(tr -d '\r' <"$work/all-dropped.txt" | tr '\n' ' ')" = "hd lg1 ly2 " ] && ok ||
  { bad "drop-layer of the only layer: exit $code"; cat "$work/out"; }
run "$droplayer" --layer 3-0 "$sample" >"$work/out" 2>&1
[ $? -eq 2 ] && grep -q "option --layer needs two hexadecimal digits" "$work/out" && ok || { bad "drop-layer --layer 3-0"; cat "$work/out"; }
run "$texttolayer" --version >"$work/out" 2>&1
[ "$(tr -d '\r' <"$work/out")" = "text-to-layer 1.0" ] && ok || { bad "text-to-layer --version"; cat "$work/out"; }

if [ "$mode" = windows ]; then
  echo "package: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
fi

# --- refusals: the same INPUT rules, safety and exit codes as r318-batch -----------------
f=$work/refuse
mkdir -p "$f/empty" "$f/outfolder"
printf 'lg0\r\n 0 0 1 1\r\n' >"$f/notsel.txt"
printf 'hq\r\n 0 0 1 1\r\n\0 2 2 3 3\r\n' >"$f/nul.txt"
cp "$sample" "$f/sel.txt"
mkfifo "$f/fifo"
# tool-args | expected exit | message part | file that must stay as it was
cases=(
  "$f/absent|1|no selection at|"
  "$f/empty|1|no selection in the folder|"
  "$f/fifo|1|it is a FIFO, not a regular file|"
  "$f/notsel.txt|1|not a selection file written by the host CAD|$f/notsel.txt"
  "$f/nul.txt|1|holds a NUL character|$f/nul.txt"
  "-o $f/no/such/folder/out.txt $f/sel.txt|1|cannot write|$f/sel.txt"
  "-o $f/outfolder $f/sel.txt|1|it is a folder, not a regular file|$f/sel.txt"
  "--bogus $f/sel.txt|2|unknown option|$f/sel.txt"
  "--lgrp 10 $f/sel.txt|2|option --lgrp needs a hexadecimal digit 0 to F|$f/sel.txt"
  "--lay=G $f/sel.txt|2|option --lay needs a hexadecimal digit 0 to F|$f/sel.txt"
  "$f/sel.txt $f/sel.txt|2|more than one INPUT given|$f/sel.txt"
)
for tool in restyle copytolayer texttolayer moveby droplayer; do
  prog=${!tool}
  case $tool in
    moveby) base="--dx 1 --dy 1" ;;
    droplayer) base="--layer 11" ;;
    *) base="--lgrp 1 --lay 1" ;;
  esac
  for row in "${cases[@]}"; do
    IFS='|' read -r a code part keep <<<"$row"
    # The rows of --lgrp and --lay are for the tools that have them.
    case $a in --lgrp* | --lay*) [ "$base" = "--lgrp 1 --lay 1" ] || continue ;; esac
    [ -n "$keep" ] && cp "$keep" "$work/before"
    # shellcheck disable=SC2086
    timeout 20 "$prog" $base $a >"$work/out" 2>&1
    got=$?
    if [ "$got" -ne "$code" ] || ! grep -qF -- "$part" "$work/out"; then
      bad "$tool $a: exit $got, wanted $code with '$part'"
      cat "$work/out"
    elif [ -n "$keep" ] && ! cmp -s "$keep" "$work/before"; then
      bad "$tool $a: $keep was changed"
    else
      ok
    fi
  done
  # --force takes a file that is no selection; nothing stray is left beside it.
  cp "$f/notsel.txt" "$f/forced.txt"
  # shellcheck disable=SC2086
  if "$prog" $base --force "$f/forced.txt" >"$work/out" 2>&1 &&
     head -c 2 "$f/forced.txt" | grep -q hd; then
    ok
  else
    bad "$tool --force"
    cat "$work/out"
  fi
  rm -f "$f/forced.txt"
done
[ -z "$(ls -A "$f/outfolder")" ] && [ ! -e "$f/no" ] && ok || bad "a refused run left a file behind"
timeout 20 "$copytolayer" --lgrp 1 "$f/sel.txt" >"$work/out" 2>&1
[ $? -eq 2 ] && grep -q "option --lay is needed" "$work/out" && ok || bad "copy-to-layer without --lay"
timeout 20 "$restyle" --col=10 "$f/sel.txt" >"$work/out" 2>&1
[ $? -eq 2 ] && grep -q "option --col needs a code from 1 on, not 10" "$work/out" && ok || bad "restyle --col 10"
for row in "--dx 1|option --dy is needed" "--dx 1,5 --dy 0|option --dx needs a number, such as 12.5 or -3" \
           "--dx 1 --dy inf|option --dy needs a number, such as 12.5 or -3"; do
  IFS='|' read -r a part <<<"$row"
  # shellcheck disable=SC2086
  timeout 20 "$moveby" $a "$f/sel.txt" >"$work/out" 2>&1
  [ $? -eq 2 ] && grep -qF -- "$part" "$work/out" && ok || { bad "move-by $a"; cat "$work/out"; }
done
# The frame's messages speak to a tool that does not convert.
timeout 20 "$droplayer" --layer 11 "$f/notsel.txt" >"$work/out" 2>&1
grep -q "; --force takes it anyway" "$work/out" && ! grep -q "convert" "$work/out" && ok ||
  { bad "drop-layer's refusal speaks of converting"; cat "$work/out"; }

# An interrupt while reading or re-emitting leaves the selection as it was
# and ends with 130; one that comes later lets the save finish whole.
big=$work/big
mkdir "$big"
awk 'BEGIN {
  printf "hq\r\nlg0\r\nly0\r\nlc2\r\nlt1\r\n"
  for (i = 0; i < 1000000; i++) printf "lc%d\r\n %d 0 %d 10\r\n", 101 + i % 16, i, i
}' >"$big/old.txt"
"$restyle" --col 3 -o "$big/new.txt" "$big/old.txt" >/dev/null || bad "restyle on a million lines"
stopped=0
for delay in 0.05 0.3 0.8; do
  cp "$big/old.txt" "$big/JWC_TEMP.TXT"
  "$restyle" --col 3 "$big" >/dev/null 2>"$work/err" &
  pid=$!
  sleep "$delay"
  kill -INT "$pid" 2>/dev/null
  wait "$pid"
  code=$?
  if [ "$code" -eq 130 ] && cmp -s "$big/JWC_TEMP.TXT" "$big/old.txt" &&
     grep -q "interrupted" "$work/err"; then
    stopped=$((stopped + 1))
    ok
  elif [ "$code" -eq 0 ] && cmp -s "$big/JWC_TEMP.TXT" "$big/new.txt"; then
    ok
  else
    bad "restyle interrupted after ${delay}s: exit $code, the selection is neither the old nor the new one"
  fi
  [ "$(ls -A "$big" | sort | tr '\n' ' ')" = "JWC_TEMP.TXT new.txt old.txt " ] && ok ||
    bad "restyle interrupted after ${delay}s left: $(ls -A "$big")"
done
[ "$stopped" -gt 0 ] && ok || bad "no interrupt stopped restyle"

# A standard output whose reader is gone (SIGPIPE as the shell leaves it):
# the frame ends with 1 and says that the selection was written.
mkdir "$work/pipe"
cp "$sample" "$work/pipe/JWC_TEMP.TXT"
{ sleep 0.3; env --default-signal=PIPE "$restyle" --col 3 "$work/pipe" 2>"$work/pipe.err"; echo $? >"$work/pipe.code"; } | true
code=$(cat "$work/pipe.code")
want="restyle: the selection was written to '$work/pipe/JWC_TEMP.TXT', but its summary could not be written to standard output: Broken pipe"
if [ "$code" -eq 1 ] && grep -qF "$want" "$work/pipe.err" && head -c 2 "$work/pipe/JWC_TEMP.TXT" | grep -q hd; then ok; else
  bad "restyle with standard output closed: exit $code"
  cat "$work/pipe.err"
fi

# --- the guide's examples ------------------------------------------------------------------
g=$work/guide-run
mkdir "$g"
cp "$sample" "$g/JWC_TEMP.TXT"
for name in model read walk kinds geometry write append reemit pen keep transform encoding errors threads perf tool; do
  a=()
  [ "$name" = perf ] && a=(20000)  # the guide quotes a million; the test keeps it short
  if (cd "$g" && "$bin/guide/guide_$name" "${a[@]}" >"$work/guide-$name.out" 2>&1); then ok; else
    bad "guide example $name"
    cat "$work/guide-$name.out"
  fi
done
grep -q "after an e-acute, UTF-8 mark: 1" "$work/guide-encoding.out" && ok ||
  bad "the encoding example's fallback"
grep -q "^27 entities" "$work/guide-tool.out" && ok || bad "the tool example's count"
# The read-only tool honours --help and --version, and says why when standard
# output fails.
(cd "$g" && "$bin/guide/guide_tool" --help) | grep -q "^usage: count" && ok || bad "the tool example's --help"
[ "$(cd "$g" && "$bin/guide/guide_tool" --version)" = "count 1.0" ] && ok || bad "the tool example's --version"
if [ -w /dev/full ]; then
  (cd "$g" && "$bin/guide/guide_tool" >/dev/full 2>"$work/full.err")
  code=$?
  [ "$code" -eq 1 ] && grep -q "^count: cannot write to standard output: " "$work/full.err" && ok ||
    { bad "the tool example on a full standard output: exit $code"; cat "$work/full.err"; }
fi
{ sleep 0.3; (cd "$g" && env --default-signal=PIPE "$bin/guide/guide_tool" 2>"$work/pipe.err"); echo $? >"$work/pipe.code"; } | true
code=$(cat "$work/pipe.code")
[ "$code" -eq 1 ] && grep -q "^count: cannot write to standard output: Broken pipe" "$work/pipe.err" && ok ||
  { bad "the tool example with standard output closed: exit $code"; cat "$work/pipe.err"; }
grep -q "^written back: from (-5000, -5000) to (1e+06, 5000)" "$work/guide-geometry.out" && ok ||
  bad "the geometry example's box"
grep -q "^arc about (2500, 0), radius 400, 0 to 90 degrees (a sweep of 90)" "$work/guide-geometry.out" && ok ||
  bad "the geometry example's arc"
grep -q "^mirror refused: a text cannot be mirrored (entity 15); nothing changed" "$work/guide-transform.out" &&
  grep -q "^turned 27 entities; the first text now runs along (0, 1)" "$work/guide-transform.out" && ok ||
  { bad "the transform example"; cat "$work/guide-transform.out"; }
grep -qF 'layer A-2 "外壁": arc 1, circle 2, line 6,' "$work/guide-walk.out" && ok || bad "the walk example's census"
grep -q "^walked 27, left out 1, stopped 0" "$work/guide-pen.out" && ok || bad "the pen example's walk"
grep -qx "lines 1023414.1 long, largest radius 1250.0, 11 others" "$work/guide-kinds.out" && ok ||
  bad "the kinds example's typed visit"
# The keep example prints what the guide says it prints.
awk '$0 == "<!-- example: keep.cpp -->" { seen = 1 } seen && /^This prints$/ { grab = 1; next }
     grab == 1 && /^```$/ { grab = 2; next } grab == 2 && /^```$/ { exit } grab == 2 { print }' \
  "$source/docs/library.md" >"$work/keep.shown"
cmp -s "$work/keep.shown" "$work/guide-keep.out" && ok ||
  { bad "the keep example prints other than the guide says"; diff "$work/keep.shown" "$work/guide-keep.out"; }
# The guide shows each example whole: its code blocks are the files.
guide=$source/docs/library.md
for file in "$source"/docs/examples/*.cpp "$source/examples/text-to-layer/text_to_layer.cpp" \
            "$source/examples/move-by/move_by.cpp" "$source/examples/drop-layer/drop_layer.cpp"; do
  name=$(basename "$file")
  awk -v want="$name" '
    $0 == "<!-- example: " want " -->" { grab = 1; next }
    grab == 1 && /^```cpp$/ { grab = 2; next }
    grab == 2 && /^```$/ { exit }
    grab == 2 { print }' "$guide" >"$work/shown.cpp"
  if cmp -s "$file" "$work/shown.cpp"; then ok; else
    bad "docs/library.md does not show ${file#"$source"/} as it is"
  fi
done

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
