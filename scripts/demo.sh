#!/usr/bin/env bash
# Speaks a text into a sound file with the example program and the real
# modules: installs what the build needs, builds (Release) only the library,
# the three modules, the two registration tools, the example and the ini in
# which the build registers the real modules (<build>/system/ulx.ini), and
# speaks with that ini.
#
# Usage: scripts/demo.sh [TEXT] [FILE]
#   TEXT  UTF-8: Chinese characters (SSML as well), or annotated pinyin such
#         as "ni3 hao3."
#         (default "你好，世界。")
#   FILE  the sound file; its extension picks the format: wav, au, snd, ral,
#         rau (default hello.wav)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
text="${1:-你好，世界。}"
out="${2:-hello.wav}"
build="$root/build/demo"

bash "$root/scripts/setup-deps.sh"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
echo "demo: building in $build" >&2
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
# system_ini: the engine and the romanizer registered by their own UnixReg
# through regcfg, the SSML filter through plugset, in <build>/system/ulx.ini.
# (<build>/ulx.ini is the pinyin tests' own, with a stand-in romanizer.)
# CMAKE_BUILD_PARALLEL_LEVEL limits the jobs (ninja runs one per core and two).
cmake --build "$build" --target ulx ulxspeak mandarin romanizer ssmlfilter regcfg plugset system_ini

ini="$build/system/ulx.ini"
for f in "$ini" "$build/examples/ulxspeak"; do
  [ -e "$f" ] || { echo "demo: $f was not built" >&2; exit 1; }
done
for key in Path Path_Rom Path_Filter1; do
  if ! grep -q "^$key=" "$ini"; then
    echo "demo: the registration left no $key in $ini" >&2
    exit 1
  fi
done
echo "demo: speaking with ULXINI=$ini" >&2

export ULXINI="$ini"
# Without a sound device libulx opens an emulated one (the speech goes to
# the file all the same).
device=0
for d in /dev/dsp /dev/dsp1 /dev/dsp2; do [ -e "$d" ] && device=1; done
if [ "$device" = 0 ]; then
  export ULX_AUDIO_EMULATION="${ULX_AUDIO_EMULATION:-speed=100}"
fi
# Language 6.0 in code set 8 (zh): the example hands the UTF-8 text on as
# UCS-2. Annotated pinyin (syllables with tone digits, no characters but ü)
# goes in the pinyin code set 1, which the romanizer passes through
# unchanged: in the others it reads letters and digits as English and
# numbers.
lang=zh
if [[ "$text" =~ [a-zA-Z][1-5] ]] && ! printf '%s' "${text//[üÜ]/}" | LC_ALL=C grep -q '[^ -~]'; then
  lang=pinyin
fi
# ulxspeak replaces a file that is there.
"$build/examples/ulxspeak" -l "$lang" -o "$out" -- "$text"
[ -s "$out" ] || { echo "demo: nothing was written to $out" >&2; exit 1; }
if command -v soxi >/dev/null; then
  echo "demo: wrote $out ($(soxi -d "$out"), $(soxi -r "$out") Hz)" >&2
else
  echo "demo: wrote $out" >&2
fi
