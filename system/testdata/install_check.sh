#!/usr/bin/env bash
# The first hour on a fresh machine: cmake --install, then the installed
# example speaks from an empty folder with nothing set up.
#
# Usage: install_check.sh BUILD CONFIG_DIR LIBDIR WORK SOURCE CC
#   BUILD       a build tree whose ULX_CONFIG_DIR is CONFIG_DIR (in BUILD)
#   LIBDIR      its CMAKE_INSTALL_LIBDIR
#   WORK        a scratch folder in BUILD (removed first)
set -euo pipefail
build="$1" cfg="$2" libdir="$3" work="$4" src="$5" cc="$6"
prefix="$work/prefix"
ini="$cfg/ulx.ini"
logdir="$(cd "$cfg/.." 2>/dev/null && pwd || dirname "$cfg")/log"
failures=0
bad() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$work" "$cfg" "$logdir"
mkdir -p "$work/empty"
# The installed configuration is where every reader looks last: gone again
# at the end, however the check ends, so that no other test finds it.
trap 'rm -rf "$cfg" "$logdir"' EXIT
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# The configuration: where the library looks last, naming the installed
# modules and a log folder beside it.
[ -f "$ini" ] || { echo "FAIL: cmake --install wrote no $ini" >&2; exit 1; }
lib="$prefix/$libdir"
for line in "Path=$lib/mandarin.so" "Path_Rom=$lib/romanizer.so" \
  "Path_Filter1=$lib/ssmlfilter.so" "LogPath=$logdir"; do
  grep -qxF "$line" "$ini" || bad "no $line in $ini"
done
[ "$(stat -c %a "$logdir" 2>/dev/null)" = 1777 ] || bad "no log folder $logdir that every user may write"
while IFS='=' read -r key value; do
  case "$value" in
  "$prefix"/* | "$logdir") ;;
  *) bad "$key=$value lies outside the installed set" ;;
  esac
done < <(grep -E '^(Path[^=]*|LogPath|Path_Trace)=' "$ini")
[ -e "$prefix/var" ] && bad "something was installed under $prefix/var"
vukdev="$(find "$prefix" -name 'libvukdev.so*' | sort | tr '\n' ' ')"
[ "$vukdev" = "$lib/libvukdev.so $lib/libvukdev.so.1 $lib/libvukdev.so.1.0 " ] ||
  bad "libvukdev installed as: $vukdev"
for f in bin/ulxspeak bin/regcfg bin/plugset bin/jotcfg bin/dbgcfg bin/prunecfg \
  share/doc/ulx/LICENSE share/doc/ulx/data/romanizer/SOURCES.md; do
  [ -e "$prefix/$f" ] || bad "not installed: $f"
done

# From an empty folder, nothing in the environment: ULXINI, LD_LIBRARY_PATH
# and ULX_AUDIO_EMULATION unset.
clean=(env -i PATH=/usr/bin:/bin HOME="$work" LANG=C.UTF-8)
speak() {  # speak PROGRAM FILE [ARGS...]
  local program="$1" file="$2"
  shift 2
  (cd "$work/empty" && "${clean[@]}" LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/ld" \
    "$program" "$@" >"$work/out" 2>"$work/err") || bad "$program $*: $(cat "$work/err")"
  local seconds rms
  seconds="$(soxi -D "$work/empty/$file" 2>/dev/null || echo 0)"
  rms="$(sox "$work/empty/$file" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')"
  awk -v s="$seconds" -v r="${rms:-0}" 'BEGIN { exit !(s > 0.5 && r > 0.01) }' ||
    bad "$file: $seconds s, RMS ${rms:-none}"
  # Every object loaded, the modules too, comes from the installed set or
  # the system, none from the build or the source tree.
  local loaded
  loaded="$(cat "$work"/ld.* | sed -n 's/.*calling init: //p' | xargs -r realpath -m | sort -u)"
  rm -f "$work"/ld.*
  for object in libulx.so libvukdev.so mandarin.so romanizer.so; do
    grep -q "^$lib/$object" <<<"$loaded" || bad "$program: $object not loaded from $lib: $loaded"
  done
  while read -r object; do
    case "$object" in
    "$prefix"/*) ;;
    "$build"/* | "$src"/*) bad "$program loaded $object" ;;
    esac
  done <<<"$loaded"
}
speak "$prefix/bin/ulxspeak" hello.wav -o hello.wav "你好，世界。"

# A program written from the installed header alone.
"$cc" -std=c99 -Wall -Wextra -Werror -I"$prefix/include" "$src/api/testdata/outside/speak.c" \
  -L"$lib" -lulx -Wl,-rpath,"$lib" -o "$work/speak" || bad "speak.c does not build"
[ -x "$work/speak" ] && speak "$work/speak" outside.wav outside.wav

# Installing again keeps what the configuration holds.
printf '\n[9.9]\nMine=kept\n' >>"$ini"
cp "$ini" "$work/ini.before"
cmake --install "$build" --prefix "$prefix" >"$work/install2.log"
cmp -s "$ini" "$work/ini.before" || bad "a second install changed $ini"

# Without the tests, nothing of GoogleTest is needed.
cmake -S "$src" -B "$work/notest" -G Ninja -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/notest.log" 2>&1 ||
  bad "BUILD_TESTING=OFF does not configure without GoogleTest: $(tail -5 "$work/notest.log")"

if [ "$failures" != 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed into $prefix; the installed ulxspeak spoke without set-up"
