#!/usr/bin/env bash
# Two builds side by side in one run: ulx_bench, synth_bench's sample and
# wait cases and klatt_bench's steady vowel of each, in turn, pinned to
# one core, three rounds; prints the median of each figure for both and
# their ratio (later / earlier).
# Usage: system/bench/compare.sh <earlier build> <later build> [core]
# ULX_BENCH_FILTER narrows ulx_bench's cases (a --benchmark_filter regex).
# A build of an earlier commit: git worktree add --detach DIR COMMIT, then
# configure and build DIR/build as the README says.
set -euo pipefail
a="$(cd "${1:?earlier build dir}" && pwd)"
b="$(cd "${2:?later build dir}" && pwd)"
core="${3:-1}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export ULX_AUDIO_EMULATION="${ULX_AUDIO_EMULATION:-speed=100}"
for round in 1 2 3; do
  for side in a b; do
    build="${!side}"
    ULXINI="$build/system/ulx.ini" taskset -c "$core" "$build/system/bench/ulx_bench" \
      --benchmark_filter="${ULX_BENCH_FILTER:-.}" \
      --benchmark_format=json >"$out/ulx-$side-$round.json" 2>/dev/null
    taskset -c "$core" "$build/synth/synth_bench" --benchmark_format=json \
      --benchmark_filter='SamplesTo|Wake|Handoff|RoundTrip|ConverterDoubling' \
      >"$out/synth-$side-$round.json" 2>/dev/null
    taskset -c "$core" "$build/engine/frame/klatt_bench" --benchmark_format=json \
      --benchmark_filter=SteadyVowel >"$out/klatt-$side-$round.json" 2>/dev/null
  done
done
python3 - "$out" <<'EOF'
import glob, json, statistics, sys
out = sys.argv[1]
keys = ('realtime_factor', 'first_block_ms', 'MiB_per_instance', 'samples_per_s', 'wake_us',
        'wait_cpu_share', 'cpu_us')
figures = {}
for path in sorted(glob.glob(out + '/*.json')):
    side = path.rsplit('-', 2)[-2]
    try:
        runs = json.load(open(path))['benchmarks']
    except (ValueError, KeyError):
        continue
    for run in runs:
        for key in keys:
            if key in run:
                figures.setdefault((run['name'], key), {}).setdefault(side, []).append(run[key])
print(f"{'case':58s} {'figure':16s} {'earlier':>12s} {'later':>12s} {'ratio':>7s}")
for (name, key), sides in sorted(figures.items()):
    if 'a' not in sides or 'b' not in sides:
        continue
    x, y = statistics.median(sides['a']), statistics.median(sides['b'])
    print(f"{name:58s} {key:16s} {x:12.4g} {y:12.4g} {y / x if x else 0:7.3f}")
EOF
