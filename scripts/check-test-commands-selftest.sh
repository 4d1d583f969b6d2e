#!/usr/bin/env bash
# The check of the tests' commands on a tree of its own: a program that a
# test script, a CMake test or a C++ test calls, and that no package of the
# set-up script provides, fails it; the same tree without them passes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/x/testdata"
cp "$here/setup-deps.sh" "$here/test-commands.tsv" "$tree/scripts/"
printf '#!/bin/sh\nf() { sed s/a/b/ "$1"; }\nf x | wc -l\n' >"$tree/x/testdata/ok.sh"
python3 "$here/check-test-commands.py" --root "$tree" 2>"$tree/err" >/dev/null && {
  echo "the clean tree fails nowhere, yet the table's unused rows must be named" >&2
  exit 1
}
grep -q "timeout: in scripts/test-commands.tsv, yet nothing calls it" "$tree/err" || {
  cat "$tree/err" >&2
  exit 1
}
# Every row used: passes.
awk '{print $1}' "$tree/scripts/test-commands.tsv" | grep -v '^#' | while read -r c; do
  [ -n "$c" ] && printf '/usr/bin/%s --version\n' "$c"
done >"$tree/x/testdata/all.sh"
python3 "$here/check-test-commands.py" --root "$tree" >/dev/null 2>"$tree/err" || {
  cat "$tree/err" >&2
  exit 1
}
# Three calls of programs nobody installs.
printf 'x="$(frobnicate -q "$1")"\ntimeout 5 /usr/bin/zorkle a | sort\n' >"$tree/x/testdata/bad.sh"
printf 'add_test(NAME x.t COMMAND wibble --run)\n' >"$tree/x/CMakeLists.txt"
printf 'FILE *p = popen("quux -n 2>/dev/null", "r");\n' >"$tree/x/a_test.cpp"
if python3 "$here/check-test-commands.py" --root "$tree" >/dev/null 2>"$tree/err"; then
  echo "programs nobody installs passed the check" >&2
  exit 1
fi
for c in frobnicate zorkle wibble quux; do
  grep -q "^check-test-commands: $c (.*no package named" "$tree/err" || {
    echo "$c not reported:" >&2
    cat "$tree/err" >&2
    exit 1
  }
done
echo "the check reports what no package provides"
