#!/usr/bin/env bash
# The first hour on a fresh machine: cmake --install, then the installed
# example speaks from an empty folder with nothing set up, and the speech
# server finds the installed module by itself.
#
# Usage: install_check.sh BUILD CONFIG_DIR LIBDIR WORK SOURCE CC
#   BUILD       a build tree whose ULX_CONFIG_DIR is CONFIG_DIR (in BUILD)
#   LIBDIR      its CMAKE_INSTALL_LIBDIR
#   WORK        a scratch folder in BUILD (removed first)
# The whole install goes to a staging folder (DESTDIR): the speech
# server's folders are the machine's own. What lies in the build's folders
# (the prefix, the configuration and the log) is then put in place, as a
# package would be; the module is run from the staging folder.
set -euo pipefail
build="$1" cfg="$2" libdir="$3" work="$4" src="$5" cc="$6"
prefix="$work/prefix"
stage="$work/stage"
ini="$cfg/ulx.ini"
logdir="$(cd "$cfg/.." 2>/dev/null && pwd || dirname "$cfg")/log"
python="${ULX_DEBIAN_PYTHON:-/usr/bin/python3}"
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
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

# Where the installed speech server reads its modules (libspeechd-dev's
# pkg-config file, and one of the folders the server itself names) and
# their configuration files (its configuration folder's modules/).
server="$(command -v speech-dispatcher)" || { echo "FAIL: no speech-dispatcher" >&2; exit 1; }
server_dirs="$(tr '\0' '\n' <"$server" | grep -xE '/[^[:space:]%:]*/speech-dispatcher(-modules)?' | sort -u)"
server_modules="$(pkg-config --variable=modulebindir speech-dispatcher)" ||
  bad "no pkg-config file of the speech server (libspeechd-dev)"
grep -qxF "$server_modules" <<<"$server_dirs" ||
  bad "the server does not read modules from $server_modules: $server_dirs"
server_conf=""
for d in $(grep -v -- '-modules$' <<<"$server_dirs"); do
  [ -z "$server_conf" ] && [ -d "$d/modules" ] && server_conf="$d/modules"
done
[ -n "$server_conf" ] || bad "no module configuration folder of the server in: $server_dirs"
installed_module="$(cd "$stage" && find . -name sd_ulx | sed 's/^\.//')"
[ "$installed_module" = "$server_modules/sd_ulx" ] ||
  bad "sd_ulx installed as ${installed_module:-nothing}, the server reads $server_modules"
[ -f "$stage$server_conf/ulx.conf" ] || bad "no ulx.conf in $server_conf"
grep -qxF "UlxIni \"$ini\"" "$stage$server_conf/ulx.conf" || bad "ulx.conf does not name $ini"
# Nothing else outside the prefix and the configuration and log folders.
while read -r f; do
  case "$f" in
  "$prefix"/* | "$cfg"/* | "$server_modules/sd_ulx" | "$server_conf/ulx.conf") ;;
  *) bad "installed outside the installed set: $f" ;;
  esac
done < <(cd "$stage" && find . \( -type f -o -type l \) | sed 's/^\.//')
# What removing the install's manifest removes: the module too.
for f in "$server_modules/sd_ulx" "$server_conf/ulx.conf" "$prefix/bin/ulxspeak"; do
  grep -qxF "$f" "$build/install_manifest.txt" || bad "$f is not in install_manifest.txt"
done
grep -q "sd_ulx not installed" "$work/install.log" && bad "$(grep -A3 "sd_ulx not" "$work/install.log")"
mkdir -p "$prefix" "$cfg" "$(dirname "$logdir")"
cp -a "$stage$prefix/." "$prefix/"
cp -a "$stage$cfg/." "$cfg/"
cp -a "$stage$logdir" "$(dirname "$logdir")/"

# The configuration: where the library looks last, naming the installed
# modules and a log folder beside it.
[ -f "$ini" ] || { echo "FAIL: cmake --install wrote no $ini" >&2; exit 1; }
lib="$prefix/$libdir"
for line in "Path=$lib/mandarin.so" "Path_Rom=$lib/romanizer.so" \
  "Path_Filter1=$lib/ssmlfilter.so" "LogPath=$logdir"; do
  grep -qxF "$line" "$ini" || bad "no $line in $ini"
done
[ "$(stat -c %a "$logdir" 2>/dev/null)" = 755 ] || bad "the log folder $logdir is not its owner's alone: $(stat -c %a "$logdir" 2>/dev/null)"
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
speak() {  # speak PROGRAM FILE LIB [ARGS...]: the objects loaded from LIB
  local program="$1" file="$2" lib="$3"
  shift 3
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
    "${lib%/"$libdir"}"/*) ;;
    "$build"/* | "$src"/*) bad "$program loaded $object" ;;
    esac
  done <<<"$loaded"
}
speak "$prefix/bin/ulxspeak" hello.wav "$lib" -o hello.wav "你好，世界。"

# A program written from the installed header alone.
"$cc" -std=c99 -Wall -Wextra -Werror -I"$prefix/include" "$src/api/testdata/outside/speak.c" \
  -L"$lib" -lulx -Wl,-rpath,"$lib" -o "$work/speak" || bad "speak.c does not build"
[ -x "$work/speak" ] && speak "$work/speak" outside.wav "$lib" outside.wav

# The real server with the module where the install put it and the
# installed ulx.conf, on a private socket: it finds the module by itself,
# lists voices of both languages and speaks Chinese and English with the
# installed modules. (The module's run path names the build's prefix.)
LD_LIBRARY_PATH="$prefix/$libdir" "$python" "$src/speechd/installed_test.py" \
  "$stage$server_modules" "$stage$server_conf/ulx.conf" >"$work/server.log" 2>&1 ||
  bad "the installed module under the server: $(cat "$work/server.log")"

# Installing again keeps what the configuration holds (the configuration
# component alone: a whole install writes the server's folders).
printf '\n[9.9]\nMine=kept\nPath=%s/other.so\n' "$lib" >>"$ini"
cp "$ini" "$work/ini.before"
cmake --install "$build" --prefix "$prefix" --component config >"$work/install2.log" 2>&1
cmp -s "$ini" "$work/ini.before" || bad "a second install changed $ini"

# Installing under another prefix: the paths of the modules it replaces
# follow it, the install says which install to remove, and the rest of the
# file is kept.
prefix2="$work/prefix2"
for c in ulx modules tools config; do
  cmake --install "$build" --prefix "$prefix2" --component "$c" >>"$work/install3.log" 2>&1
done
lib2="$prefix2/$libdir"
for line in "Path=$lib2/mandarin.so" "Path_Rom=$lib2/romanizer.so" \
  "Path_Filter1=$lib2/ssmlfilter.so" "Mine=kept" "Path=$lib/other.so"; do
  grep -qxF "$line" "$ini" || bad "after an install under $prefix2: no $line in $ini"
done
# CMake wraps a warning's lines at blanks: read as one line.
tr -s ' \n' '  ' <"$work/install3.log" | grep -qF "earlier install in $lib" ||
  bad "the install under $prefix2 does not name the earlier one: $(cat "$work/install3.log")"
speak "$prefix2/bin/ulxspeak" again.wav "$lib2" -o again.wav "你好。"

# Without the tests, nothing of GoogleTest is needed, and nothing of the
# tests' scaffolding is built.
cmake -S "$src" -B "$work/notest" -G Ninja -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/notest.log" 2>&1 ||
  bad "BUILD_TESTING=OFF does not configure without GoogleTest: $(tail -5 "$work/notest.log")"
scaffolding="$(ninja -C "$work/notest" -t commands all 2>/dev/null |
  grep -oE 'CMakeFiles/[^/ ]+\.dir|[^ ]*(testdata|test_dict_tables)[^ ]*' |
  { grep -E 'testdata|fake|fuzz|_test|bench|concatlib|fb_|fd_|child|_check|fidelity|heldout' || true; } |
  sort -u)"
[ -z "$scaffolding" ] || bad "BUILD_TESTING=OFF builds test scaffolding: $scaffolding"

if [ "$failures" != 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed into $prefix; the installed ulxspeak spoke without set-up"
