#!/usr/bin/env bash
# Builds the project three times and runs the tests:
#   plain, AddressSanitizer + UndefinedBehaviorSanitizer, and
#   ThreadSanitizer (threaded tests only).
# Usage: scripts/test.sh [build-root]   (default: ./build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build}"
bash "$root/scripts/setup-deps.sh"
jobs="$(nproc)"

run() {  # name sanitizer ctest-args...
  local name="$1" san="$2"; shift 2
  local dir="$out/$name"
  echo "=== $name build ==="
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DULX_SANITIZE="$san" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "=== $name tests ==="
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

run plain ""
run asan address
run tsan thread -L threaded
echo "all test builds passed"
