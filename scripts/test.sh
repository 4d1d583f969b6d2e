#!/usr/bin/env bash
# Builds the project three times and runs the tests:
#   plain (everything, tools and benchmarks included, all tests and fuzz
#   corpus replays), AddressSanitizer + UndefinedBehaviorSanitizer (the test
#   and replay executables), and ThreadSanitizer (the threaded tests, and
#   the whole-system tables over the rules at the Release optimisation).
# Warnings are errors in these builds. ccache is used when installed.
# Prints how long each phase took (wall time, and the CPU time of the
# processes it ran: the figure that tells what a 2-core machine needs) and
# the total.
# Usage: scripts/test.sh [build-root]   (default: ./build)
# ULX_JOBS=N: parallel compile and test jobs (default: the processors).
# ULX_KEEP_GOING=1: failing tests do not stop the later builds (all
# failures and every phase's time in one run); the script still fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build}"
jobs="${ULX_JOBS:-$(nproc)}"

phase_names=()
phase_times=()
phase_cpus=()
now_ms() { date +%s%3N; }
# User + system time of the finished child processes of this shell, in
# centiseconds (fields cutime and cstime of /proc/PID/stat, in clock ticks).
tick="$(getconf CLK_TCK)"
cpu_cs() {
  local s
  s="$(< /proc/$$/stat)"
  s="${s##*) }"
  set -- $s
  echo $(((${14} + ${15}) * 100 / tick))
}
start_all="$(now_ms)"
cpu_all="$(cpu_cs)"

# phase NAME command...: runs the command and records its wall time.
phase() {
  local name="$1" start cpu rc=0
  shift
  start="$(now_ms)"
  cpu="$(cpu_cs)"
  "$@" || rc=$?
  phase_names+=("$name")
  phase_times+=("$(($(now_ms) - start))")
  phase_cpus+=("$(($(cpu_cs) - cpu))")
  return "$rc"
}

# The compiler cache's hits over this run (its counters were zeroed at
# the start): hits / cacheable compiles, and the cache's size.
ccache_line() {
  local key value hits=0 misses=0 kib=0
  while read -r key value; do
    case "$key" in
      direct_cache_hit | preprocessed_cache_hit) hits=$((hits + value)) ;;
      cache_miss) misses=$((misses + value)) ;;
      cache_size_kibibyte) kib="$value" ;;
    esac
  done < <(ccache --print-stats 2>/dev/null)
  printf '%-18s %6d / %d hits' ccache "$hits" $((hits + misses))
  ((hits + misses)) && printf ' (%d %%)' $((hits * 100 / (hits + misses)))
  printf ', cache %d MB of %s in %s\n' $((kib / 1024)) "$CCACHE_MAXSIZE" "$CCACHE_DIR"
}

print_times() {
  local rc=$? i ms cs
  echo "=== phase times (wall, CPU user+sys) ==="
  for i in "${!phase_names[@]}"; do
    ms="${phase_times[$i]}"
    cs="${phase_cpus[$i]}"
    printf '%-18s %6d.%01d s %8d.%01d s CPU\n' "${phase_names[$i]}" $((ms / 1000)) $((ms % 1000 / 100)) \
      $((cs / 100)) $((cs % 100 / 10))
  done
  ms=$(($(now_ms) - start_all))
  cs=$(($(cpu_cs) - cpu_all))
  printf '%-18s %6d.%01d s %8d.%01d s CPU\n' total $((ms / 1000)) $((ms % 1000 / 100)) $((cs / 100)) $((cs % 100 / 10))
  if ((${#launcher[@]})); then ccache_line; fi
  ((rc == 0)) || echo "test.sh failed (exit $rc)"
}
launcher=() # the compiler cache's options, when there is one (below)
trap print_times EXIT

phase setup bash "$root/scripts/setup-deps.sh"
# Every C and C++ source as the pinned clang-format writes it (seconds;
# first, so that a misformatted file fails before the long builds).
phase format bash "$root/scripts/check-format.sh"

# The compiler cache lives outside the checkout, so a machine's next run
# (a fresh clone, an emptied build folder) compiles only what changed:
# ULX_CCACHE_DIR (default ~/.cache/ulx-ccache), capped at ULX_CCACHE_SIZE.
# One run of the three builds stores about 2 GB.
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_DIR="${ULX_CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ulx-ccache}"
  export CCACHE_MAXSIZE="${ULX_CCACHE_SIZE:-8G}"
  mkdir -p "$CCACHE_DIR"
  # Hits across checkouts in other folders.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
  # Hits for the sources compiled over the precompiled header too.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
  ccache -z >/dev/null
fi

# What makes the three builds cheaper, on a clean machine as well: the
# test sources of an executable compile in batches over one precompiled
# GoogleTest and standard library, the other sources outside the rules in
# batches too, and lld links (the test executables link the same large
# static libraries many times).
common=(-DULX_WERROR=ON -DULX_UNITY_TESTS=ON -DULX_UNITY_LIBS=ON -DULX_PCH=ON -DULX_CTEST_SUITES=ON)
if command -v ld.lld >/dev/null; then
  common+=(-DULX_LINKER=lld)
fi

run() {  # name sanitizer build-target cmake-options... -- ctest-args...
  local name="$1" san="$2" target="$3"
  shift 3
  local opts=()
  while (($#)) && [ "$1" != -- ]; do opts+=("$1"); shift; done
  (($#)) && shift
  local dir="$out/$name"
  echo "=== $name build ==="
  phase "$name configure" cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DULX_SANITIZE="$san" "${common[@]}" "${opts[@]}" "${launcher[@]}" >/dev/null
  phase "$name build" cmake --build "$dir" -j "$jobs" --target "$target"
  if [ "$name" = plain ]; then
    # The batches hide a source that leans on another's includes: each
    # source of a batch compiled on its own (what has not changed since the
    # last run is remembered, as the compiler cache does).
    phase "alone" python3 "$root/scripts/check-alone.py" "$dir" --jobs "$jobs"
  fi
  echo "=== $name tests ==="
  if ! phase "$name tests" ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"; then
    ((keep_going)) || return 1
    failed+=("$name")
  fi
}

keep_going="${ULX_KEEP_GOING:-0}"
failed=()

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

# No debug information in the plain build: nobody debugs CI's build, no
# test reads it, and a crash's file and line come from the sanitizer
# builds, which keep their line tables. Line tables alone made the
# optimised objects a fifth slower to compile (full information, four
# times as large and the links slow). The tests' own code stays at -O1
# for the warnings that need the optimiser.
# Its installed configuration lies in its own folder: test system.install
# installs it there and speaks with nothing set up.
run plain "" all "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g0 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g0 -DNDEBUG" \
  "-DULX_TEST_COMPILE_OPTIONS=-O1;-g0" "-DULX_RULES_COMPILE_OPTIONS=-O1" \
  "-DULX_CONFIG_DIR=$out/plain/install-check/cfg"
# The sanitizer builds look for the installed ulx.ini in a folder of their
# own that nothing fills, so a system-wide install on the machine is never
# what a test reads.
# The tests' own code at -O0 under ASan + UBSan: it compiles in half the
# time, is checked just as fully, and the plain build still compiles it
# optimised for the warnings that need it. The libraries stay at -O1.
run asan address ulx_tests "-DULX_TEST_COMPILE_OPTIONS=-O0;-g1" "-DULX_CONFIG_DIR=$out/asan/no-install/cfg"
# The rules uninstrumented there, at the Release build's -O3: the threaded
# tests, and the whole-system tables (label optimised) run over the rules
# as users get them.
# Its libraries compile file by file (no batches): each source then has to
# include what it uses, as in a user's or the demo's Release build, and
# this build costs the same either way (393 s against 389 s on two cores).
run tsan thread ulx_threaded_tests -DULX_UNITY_LIBS=OFF "-DULX_CONFIG_DIR=$out/tsan/no-install/cfg" -- -L "threaded|optimised"
if ((${#failed[@]})); then
  echo "tests failed in: ${failed[*]}"
  exit 1
fi
echo "all test builds passed"
