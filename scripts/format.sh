#!/usr/bin/env bash
# Formats the tree's C and C++ sources in place with the pinned
# clang-format (.clang-format; scripts/check-format.sh checks).
# Usage: scripts/format.sh [file...]   (default: every tracked source)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/format-common.sh
. "$root/scripts/format-common.sh"
cd "$root"
sources "$@" | xargs -0 -r "$CLANG_FORMAT" -i --style=file
