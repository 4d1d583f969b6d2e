#!/usr/bin/env bash
# Speaks a sentence into a sound file with the example program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup-deps.sh"
# The engine's rules do not turn text into speech yet, so a sound file would
# hold none; this turns on when the Chinese rules speak end to end.
engine_speaks=0
if [ "$engine_speaks" != 1 ]; then
  echo "The engine does not speak text yet: nothing can be spoken." >&2
  exit 1
fi
cmake -S "$root" -B "$root/build/demo" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/demo" -j "$(nproc)"
"$root/build/demo/examples/ulxspeak" -o "${2:-$root/hello.wav}" "${1:-你好，世界。}"
