#!/usr/bin/env bash
# Resident memory of each instance added beside one that has spoken
# English: four more instances each speak the first ten paragraphs of the
# English running text (texts.sh); fails when one adds more than 2 MiB.
# Usage: system/digest/memory.sh <ulx_speaktexts> <system ini>
set -euo pipefail
driver="${1:?ulx_speaktexts}"
export ULXINI="${2:?system ini}" ULX_AUDIO_EMULATION="${ULX_AUDIO_EMULATION:-speed=100}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$here/texts.sh" "$work" 10
line="$("$driver" --instances 4 "$work/english.txt" | grep '^total ')"
echo "$line"
added="$(sed -n 's/.* added_kib_each=\([0-9-]*\).*/\1/p' <<<"$line")"
[ -n "$added" ] || { echo "memory.sh: no figure" >&2; exit 1; }
if ((added > 2048)); then
  echo "memory.sh: each added instance holds $added KiB, above its bound of 2048 KiB" >&2
  exit 1
fi
