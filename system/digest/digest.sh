#!/usr/bin/env bash
# The samples' digests of the running texts (texts.sh) and of every
# whole-system table's sentences, each spoken through libulx into the
# application's buffer (ulx_speaktexts --digest), against digests.tsv. The
# running texts go through one instance in turn (what it spoke before
# carries into what follows), each table sentence through a fresh one (a
# change shows in its own line).
# Work meant to keep the output (speed, structure) leaves every line as it
# is; a deliberate change of what is spoken is recorded with --update.
# Usage: system/digest/digest.sh <ulx_speaktexts> <system ini> [--update]
set -euo pipefail
driver="${1:?ulx_speaktexts}"
ini="${2:?system ini}"
update="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"
system="$(dirname "$here")"
golden="$here/digests.tsv"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$here/texts.sh" "$work" "${ULX_DIGEST_PARAGRAPHS:-100}"
# Column col of a table's rows (comments and the header line left out),
# for the rows whose first column is kind when one is given.
column() {
  awk -F'\t' -v col="$2" -v kind="${3:-}" '
    /^#/ { next }
    !seen++ { next }
    kind == "" || $1 == kind { if ($col != "") print $col }' "$1"
}
column "$system/englishtext/rows.tsv" 3 >"$work/englishtext.txt"
column "$system/homographs/rows.tsv" 1 >"$work/homographs.txt"
column "$system/mixedtext/rows.tsv" 2 characters >"$work/mixedtext.txt"
column "$system/mixedtext/rows.tsv" 2 pinyin >"$work/mixedtext_pinyin.txt"
# These two have no header line.
awk -F'\t' '!/^#/ && $2 != "" { print $2 }' "$system/fidelity/sentences.tsv" >"$work/sentences.txt"
awk -F'\t' '!/^#/ && $1 != "" { print $1 }' "$system/fidelity/english_sentences.tsv" \
  >"$work/english_sentences.txt"
export ULXINI="$ini" ULX_AUDIO_EMULATION="${ULX_AUDIO_EMULATION:-speed=100}"
out="$work/digests.tsv"
{
  echo "# name, text (- for a whole file), samples, FNV-1a of the samples; written by digest.sh --update"
  "$driver" --digest "$work/chinese.txt" "$work/english.txt" "$work/mixed.txt" | grep -v '^total '
  "$driver" --digest --each-line --fresh "$work/englishtext.txt" "$work/homographs.txt" \
    "$work/mixedtext.txt" "pinyin:$work/mixedtext_pinyin.txt" "$work/sentences.txt" \
    "$work/english_sentences.txt" | grep -v '^total '
} >"$out"
if [ "$update" = "--update" ]; then
  cp "$out" "$golden"
  echo "digest.sh: wrote $golden ($(grep -vc '^#' "$golden") syntheses)"
  exit 0
fi
if ! diff -u "$golden" "$out" >"$work/diff"; then
  echo "digest.sh: the samples differ from $golden (lines - before, + now):" >&2
  cat "$work/diff" >&2
  echo "digest.sh: a deliberate change of the output is recorded with: $0 $driver $ini --update" >&2
  exit 1
fi
echo "digest.sh: $(grep -vc '^#' "$out") syntheses as recorded"
