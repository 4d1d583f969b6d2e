#!/usr/bin/env bash
# Checks that the tree's C and C++ sources are as the pinned clang-format
# writes them (.clang-format); lists every file that is not and exits 1.
# scripts/format.sh formats them.
# Usage: scripts/check-format.sh [file...]   (default: every tracked source)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/format-common.sh
. "$root/scripts/format-common.sh"
cd "$root"
# Batches of files, as many at a time as there are processors (the check
# is CI's first phase and ran on one of them); the formatter names each
# place that differs as
# "<file>:<line>:<col>: error: code should be clang-formatted", one line
# a write, so batches running side by side do not split a line.
bad="$(sources "$@" | xargs -0 -r -n 40 -P "${ULX_JOBS:-$(nproc)}" "$CLANG_FORMAT" --style=file --dry-run --Werror 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)" || true
if [ -n "$bad" ]; then
  sed 's/^/not formatted: /' <<<"$bad"
  echo "check-format: $(wc -l <<<"$bad") file(s) differ from $CLANG_FORMAT" \
    "(scripts/format.sh formats them)" >&2
  exit 1
fi
echo "check-format: every file as $CLANG_FORMAT writes it"
