#!/usr/bin/env bash
# Resident memory of each instance added beside one that has spoken
# English: two more instances each speak the hundred paragraphs of the
# English running text (texts.sh), which reach as much of the rule program
# as a long English text does (ten reached less, and an instance holds
# more the more it reached); fails when one adds more than 2 MiB. Each
# measures 1,686 to 1,700 KiB (the procedures that build their statements
# on the stack leave their pages behind on each synthesis thread): the
# bound leaves 20 % room for another machine's allocator and libraries,
# since this is the resident size of the whole process.
# Usage: system/digest/memory.sh <ulx_speaktexts> <system ini>
set -euo pipefail
driver="${1:?ulx_speaktexts}"
export ULXINI="${2:?system ini}" ULX_AUDIO_EMULATION="${ULX_AUDIO_EMULATION:-speed=100}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$here/texts.sh" "$work" 100
line="$("$driver" --instances 2 "$work/english.txt" | grep '^total ')"
echo "$line"
added="$(sed -n 's/.* added_kib_each=\([0-9-]*\).*/\1/p' <<<"$line")"
[ -n "$added" ] || { echo "memory.sh: no figure" >&2; exit 1; }
if ((added > 2048)); then
  echo "memory.sh: each added instance holds $added KiB, above its bound of 2048 KiB" >&2
  exit 1
fi
