#!/usr/bin/env bash
# Runs fuzz targets under libFuzzer (clang 14, ASan + UBSan), each over a
# copy of its seed corpus. Stops at the first finding, prints the input
# that caused it and exits non-zero. Not part of CI.
#
# Usage: scripts/fuzz.sh [NAME ...] [--seconds N] [--timeout N] [--merge] [--parallel N] [--no-build]
#   NAME        a target (e.g. foundation_inifile_fuzz) or the NAME of its
#               NAME_fuzz.cpp (e.g. inifile); all targets when none given
#   --seconds   run time of each target (default 60)
#   --timeout   seconds one input may take before it counts as a hang
#               (default 30)
#   --merge     afterwards add the inputs that found new coverage to the
#               checked-in corpus
#   --parallel  run up to N targets at once (default 1)
#   --no-build  run what the last build made (for runs side by side)
# The build lives in build/fuzz (ULX_FUZZ_BUILD overrides); each run's
# corpus copy, log and findings in build/fuzz/run/<target>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${ULX_FUZZ_BUILD:-$root/build/fuzz}"
seconds=60
timeout=30
merge=0
parallel=1
build=1
names=()
while (($#)); do
  case "$1" in
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    --timeout) timeout="${2:?--timeout needs a number}"; shift 2 ;;
    --merge) merge=1; shift ;;
    --no-build) build=0; shift ;;
    --parallel) parallel="${2:?--parallel needs a number}"; shift 2 ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done
[[ "$seconds" =~ ^[0-9]+$ && "$parallel" =~ ^[1-9][0-9]*$ && "$timeout" =~ ^[1-9][0-9]*$ ]] || {
  echo "fuzz.sh: --seconds, --timeout and --parallel take whole numbers" >&2; exit 2; }

if ((build)); then
  bash "$root/scripts/setup-deps.sh"
  missing=()
  for p in clang-14 libclang-rt-14-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q "${missing[@]}"
  fi

  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DULX_FUZZ=ON \
    "${launcher[@]}" >/dev/null
fi

[ -f "$out/fuzz_targets.txt" ] || { echo "fuzz.sh: nothing built in $out yet" >&2; exit 2; }
# fuzz_targets.txt: target <TAB> corpus directory, one line per target.
declare -A corpus_of=()
all=()
while IFS=$'\t' read -r target corpus; do
  [ -n "$target" ] || continue
  corpus_of[$target]="$corpus"
  all+=("$target")
done <"$out/fuzz_targets.txt"

selected=()
if ((${#names[@]} == 0)); then
  selected=("${all[@]}")
else
  for n in "${names[@]}"; do
    found=0
    for t in "${all[@]}"; do
      if [ "$t" = "$n" ] || [[ "$t" == *_"$n"_fuzz ]] || [ "$t" = "${n}_fuzz" ]; then
        selected+=("$t"); found=1
      fi
    done
    ((found)) || { echo "fuzz.sh: no fuzz target named $n" >&2; exit 2; }
  done
fi
((${#selected[@]})) || { echo "fuzz.sh: no fuzz targets in this tree" >&2; exit 2; }

jobs="$(nproc)"
((jobs > 3)) && jobs=3
((build)) && cmake --build "$out" -j "$jobs" --target "${selected[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Runs one target; its exit status says whether it found something.
fuzz_one() {
  local target="$1" exe="$out/fuzz/$1" seeds="${corpus_of[$1]}"
  local work="$out/run/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/findings"
  cp -R "$seeds/." "$work/corpus/"
  echo "--- $target: ${seconds}s over $(find "$seeds" -type f | wc -l) seed inputs"
  local start=$SECONDS rc=0
  # -print_funcs=0: naming each newly covered function keeps an
  # llvm-symbolizer child writing to us; at our exit its pipe breaks and
  # it dies printing "pure virtual method called" into our log (LLVM 14's
  # own exit path), which would read as ours.
  "$exe" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2560 -max_len=65536 \
    -print_final_stats=1 -print_funcs=0 -artifact_prefix="$work/findings/" "$work/corpus" \
    >"$work/log.txt" 2>&1 &
  local fuzzer=$!
  # Stopped from outside (another target found something): stop the fuzzer.
  trap 'kill "$fuzzer" 2>/dev/null; exit 143' TERM
  wait "$fuzzer" || rc=$?
  trap - TERM
  local finding
  # A slow unit (libFuzzer keeps one past 10 s) is no finding: the timeout is.
  finding="$(find "$work/findings" -type f ! -name 'slow-unit-*' | head -n 1)"
  if ((rc != 0)) || [ -n "$finding" ]; then
    tail -n 60 "$work/log.txt"
    echo "FINDING in $target: ${finding:-(no input saved; see $work/log.txt)}"
    return 1
  fi
  # An object used after its destructor (at exit, say) prints this and
  # may still leave the status 0.
  if grep -q "pure virtual method called" "$work/log.txt"; then
    grep -n -B5 -A20 "pure virtual method called" "$work/log.txt" | head -n 60
    echo "FINDING in $target: pure virtual method called (see $work/log.txt)"
    return 1
  fi
  local execs
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -n 1)"
  echo "--- $target: no finding in $((SECONDS - start))s, ${execs:-?} runs," \
    "corpus $(find "$work/corpus" -type f | wc -l) inputs"
  if ((merge)); then
    "$exe" -merge=1 -max_len=65536 "$seeds" "$work/corpus" >>"$work/log.txt" 2>&1
    echo "--- $target: corpus now $(find "$seeds" -type f | wc -l) inputs"
  fi
}

failed=0
if ((parallel == 1)); then
  for t in "${selected[@]}"; do
    fuzz_one "$t" || { failed=1; break; }
  done
else
  pids=()
  stop_all() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  }
  trap stop_all EXIT
  for t in "${selected[@]}"; do
    while (($(jobs -rp | wc -l) >= parallel)); do
      wait -n || { failed=1; break 2; }
    done
    fuzz_one "$t" &
    pids+=("$!")
  done
  while ((failed == 0)) && (($(jobs -rp | wc -l) > 0)); do
    wait -n || failed=1
  done
  ((failed)) && stop_all
  wait || true
  trap - EXIT
fi
exit "$failed"
