#!/usr/bin/env bash
# Speaks annotated pinyin into a sound file with the example program and
# the Mandarin engine:
#   bash scripts/demo.sh ["ni3hao3, shi4jie4."] [hello.wav]
# (ULX_JOBS: parallel build jobs, default all cores)
# The build in build/demo writes build/demo/ulx.ini: language 6 as the
# engine module (mandarin.so) registers it, with the stand-in romanizer of
# the module tests as its romanizer (it hands annotated pinyin over
# sentence by sentence) until the romanizer speaks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup-deps.sh"
build="$root/build/demo"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
# The example, the engine and the stand-in romanizer, and the ini that
# registers them (made by target chinese_build_ini).
cmake --build "$build" -j "${ULX_JOBS:-$(nproc)}" --target ulxspeak mandarin fake_romanizer chinese_build_ini
out="${2:-hello.wav}"
# The instance opens the sound device before it writes the file: the
# emulated one serves where there is none.
ULXINI="$build/ulx.ini" ULX_AUDIO_EMULATION="${ULX_AUDIO_EMULATION:-speed=100}" \
  "$build/examples/ulxspeak" -l 6.0 -o "$out" "${1:-ni3hao3, shi4jie4.}"
echo "wrote $out"
