#!/usr/bin/env bash
# Shares of the CPU time of one ulx_bench run by part of the system, from a
# sampling profile (perf, self time of each function):
#   romanizer   romanizer.so
#   back end    mandarin.so, the functions of the klatt library (the Klatt
#               synthesizer, its driver, the parameter tracks, conversions)
#   rules       mandarin.so, everything else (rule program, run time, chart)
#   libulx      libulx and libvukdev (queues, threads, text filter)
#   other       the C library, the kernel, the rest
# the share of the waits for a message (the event and semaphore waits of
# libvukdev, their own time: a wait that blocks costs almost nothing here,
# one that spins shows), and the five hottest functions.
# Usage: system/bench/shares.sh <build dir> [benchmark filter]
set -euo pipefail
build="$(cd "${1:?build dir}" && pwd)"
filter="${2:-BM_Characters/10\$}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export ULXINI="${ULXINI:-$build/system/ulx.ini}" ULX_AUDIO_EMULATION="${ULX_AUDIO_EMULATION:-speed=100}"
perf record -q -F 1999 -o "$out/perf.data" -- "$build/system/bench/ulx_bench" \
  --benchmark_filter="$filter" --benchmark_min_time=3 >/dev/null 2>&1
# The back end's functions: what the klatt library's objects define.
find "$build/engine/frame/CMakeFiles/klatt.dir" -name '*.o' -exec nm -C --defined-only {} + |
  awk '$2 ~ /^[TtWw]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }' | sort -u >"$out/klatt.txt"
perf report -i "$out/perf.data" --stdio --no-children --sort dso,sym 2>/dev/null |
  grep -v '^#' | grep -v '^$' >"$out/report.txt"
awk -v klatt="$out/klatt.txt" '
  # A function by its qualified name: without its parameters, and without
  # the return type nm writes before a template instance ("void
  # sectionRunVex<true>(...)"), which the profile does not.
  function bare(s,   i, c, depth, start) {
    gsub(/\(anonymous namespace\)::/, "", s)
    depth = 0
    for (i = 1; i <= length(s); i++) {
      c = substr(s, i, 1)
      if (c == "<") depth++
      else if (c == ">") depth--
      else if (c == "(" && depth == 0) { s = substr(s, 1, i - 1); break }
    }
    depth = 0; start = 1
    for (i = 1; i <= length(s); i++) {
      c = substr(s, i, 1)
      if (c == "<") depth++
      else if (c == ">") depth--
      else if (c == " " && depth == 0) start = i + 1
    }
    return substr(s, start)
  }
  BEGIN { while ((getline line < klatt) > 0) k[bare(line)] = 1 }
  {
    pct = $1; sub(/%/, "", pct); dso = $2
    sym = $0; sub(/^[ \t]*[0-9.]+%[ \t]+[^ \t]+[ \t]+\[[^]]*\][ \t]+/, "", sym)
    part = "other"
    if (dso ~ /romanizer/) part = "romanizer"
    else if (dso ~ /mandarin/) part = (bare(sym) in k) ? "back end" : "rules"
    else if (dso ~ /libulx|libvukdev/) part = "libulx"
    share[part] += pct
    if (sym ~ /VUKEvent::wait|Semaphore::wait|spinForSignal/) waits += pct
    if (n < 5) { top[n++] = sprintf("%6.2f%%  %-14s %s", pct, dso, sym) }
  }
  END {
    printf "shares: romanizer %.1f%%, rules %.1f%%, back end %.1f%%, libulx %.1f%%, other %.1f%%\n",
      share["romanizer"], share["rules"], share["back end"], share["libulx"], share["other"]
    printf "waits: %.2f%%\n", waits
    print "hottest:"
    for (i = 0; i < n; i++) print top[i]
  }' "$out/report.txt"
