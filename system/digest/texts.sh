#!/usr/bin/env bash
# Writes the benchmark's and the digest test's three running texts into a
# folder, one paragraph a line:
#   chinese.txt  100 paragraphs of the Chinese benchmark paragraph (ulx_bench's)
#   english.txt  the first 100 paragraphs of /usr/share/common-licenses/GPL-3
#                (Debian's base-files), each paragraph's lines joined
#   mixed.txt    100 paragraphs of Chinese with English words
# Usage: system/digest/texts.sh <folder> [paragraphs]
set -euo pipefail
dir="${1:?folder}"
n="${2:-100}"
gpl=/usr/share/common-licenses/GPL-3
mkdir -p "$dir"
[ -r "$gpl" ] || { echo "texts.sh: $gpl missing (Debian's base-files)" >&2; exit 2; }
repeat() {
  local i
  for ((i = 0; i < n; i++)); do printf '%s\n' "$1"; done
}
repeat '今天天气很好，我们一起去公园散步。公园里有很多人，孩子们在草地上玩，老人们在树下下棋。' >"$dir/chinese.txt"
repeat '今天早上我用email给老师发了一个file，他说下午的meeting改到三点。我们去了一家coffee shop，点了两杯latte，聊了聊weekend的计划。' >"$dir/mixed.txt"
# A paragraph: lines up to a blank one, leading blanks dropped.
awk -v n="$n" '
  /^[ \t]*$/ { if (p != "") { print p; p = ""; if (++k == n) exit } next }
  { sub(/^[ \t]+/, ""); sub(/[ \t]+$/, ""); p = p == "" ? $0 : p " " $0 }
  END { if (p != "" && k < n) print p }' "$gpl" >"$dir/english.txt"
