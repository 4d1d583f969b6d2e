#!/usr/bin/env bash
# Speaks a sentence into a sound file with the example program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup-deps.sh"
if [ ! -f "$root/examples/CMakeLists.txt" ]; then
  echo "The example program does not exist yet: nothing can be spoken." >&2
  exit 1
fi
cmake -S "$root" -B "$root/build/demo" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/demo" -j "$(nproc)"
"$root/build/demo/examples/ulxspeak" -o "${2:-$root/hello.wav}" "${1:-你好，世界。}"
