#!/usr/bin/env bash
# Speaks a sentence into a sound file with the example program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup-deps.sh"
# Until the engine's rules speak text, a sound file would hold no speech.
if [ ! -f "$root/engine/rules/chinese/CMakeLists.txt" ]; then
  echo "The engine does not speak text yet: nothing can be spoken." >&2
  exit 1
fi
cmake -S "$root" -B "$root/build/demo" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/demo" -j "$(nproc)"
"$root/build/demo/examples/ulxspeak" -o "${2:-$root/hello.wav}" "${1:-你好，世界。}"
