#!/usr/bin/env bash
# The whole system beside the peer synthesizer (espeak-ng from Debian,
# installed by scripts/setup-deps.sh) on the same texts (system/digest/
# texts.sh): 100 paragraphs of the Chinese benchmark text and of Chinese
# with English words against `espeak-ng -v cmn`, the first 100 paragraphs
# of GPL-3 against `-v en-us`. Each run is a whole process pinned to one
# core: ours is ulx_speaktexts (libulx into the application's buffer at
# 22050 Hz), the peer writes its 22050 Hz wav to a pipe that only counts
# it. Runs come in pairs, the order alternating from pair to pair.
# Prints per text: CPU time ours / peer's (min, median, max over the
# pairs), throughput against the peer (the peer's CPU over ours, median),
# each side's real-time factor (seconds of speech per CPU second, median)
# and peak memory (maximum resident set, median).
# Usage: system/bench/peer.sh <build dir> [pairs (default 7)] [core (default 1)]
# ULX_PEER_TEXTS narrows the texts (default "chinese english mixed").
set -euo pipefail
build="$(cd "${1:?build dir}" && pwd)"
pairs="${2:-7}"
core="${3:-1}"
here="$(cd "$(dirname "$0")" && pwd)"
driver="$build/system/digest/ulx_speaktexts"
for tool in espeak-ng taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "peer.sh: $tool missing (scripts/setup-deps.sh)" >&2; exit 2; }
done
[ -x "$driver" ] || { echo "peer.sh: build ulx_speaktexts first ($driver)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$here/../digest/texts.sh" "$work"
export ULXINI="$build/system/ulx.ini" ULX_AUDIO_EMULATION="${ULX_AUDIO_EMULATION:-speed=100}"

# One run; appends "user_s sys_s maxrss_kib speech_s" to $work/<side>-<text>.
ours() {
  local out
  out="$(/usr/bin/time -f '%U %S %M' -o "$work/time" taskset -c "$core" "$driver" "chars:$work/$1.txt")"
  echo "$(cat "$work/time") $(sed -n 's/.* speech_s=\([0-9.]*\).*/\1/p' <<<"$out")" >>"$work/ours-$1"
}
peer() {
  local voice=cmn bytes
  [ "$1" = english ] && voice=en-us
  bytes="$( (/usr/bin/time -f '%U %S %M' -o "$work/time" taskset -c "$core" \
    espeak-ng -v "$voice" -f "$work/$1.txt" --stdout) | wc -c)"
  # 16-bit samples after the 44-byte header.
  echo "$(cat "$work/time") $(((bytes - 44) / 2))" | awk '{ print $1, $2, $3, $4 / 22050 }' >>"$work/peer-$1"
}

for text in ${ULX_PEER_TEXTS:-chinese english mixed}; do
  for ((i = 0; i < pairs; i++)); do
    if ((i % 2 == 0)); then ours "$text"; peer "$text"; else peer "$text"; ours "$text"; fi
  done
done
python3 - "$work" ${ULX_PEER_TEXTS:-chinese english mixed} <<'PY'
import statistics as st, sys
work, texts = sys.argv[1], sys.argv[2:]
peer_voice = {'english': 'en-us'}
print(f"{'text':8s} {'peer':6s} {'CPU ours/peer min/median/max':>30s} {'throughput':>10s} "
      f"{'RTF ours':>9s} {'RTF peer':>9s} {'peak MB ours':>12s} {'peer':>6s}")
for t in texts:
    # (cpu_s, speech_s, maxrss_kib) per run
    runs = lambda side: [(u + s, speech, rss) for u, s, rss, speech in
                         (map(float, l.split()) for l in open(f"{work}/{side}-{t}"))]
    o, p = runs('ours'), runs('peer')
    ratios = sorted(a[0] / b[0] for a, b in zip(o, p))
    med = st.median(ratios)
    rtf = lambda runs: st.median(r[1] / r[0] for r in runs)
    mb = lambda runs: st.median(r[2] for r in runs) / 1000
    print(f"{t:8s} {peer_voice.get(t, 'cmn'):6s} "
          f"{ratios[0]:10.3f} {med:9.3f} {ratios[-1]:9.3f} {1 / med:9.2f}x "
          f"{rtf(o):9.0f} {rtf(p):9.0f} {mb(o):12.1f} {mb(p):6.1f}")
PY
