# What scripts/format.sh and scripts/check-format.sh share: the pinned
# clang-format and the files it formats. Sourced, not run.

# One version, so that the check gives the same answer on every machine:
# Debian's clang-format-14 (scripts/setup-deps.sh installs it).
CLANG_FORMAT_VERSION=14
CLANG_FORMAT="${CLANG_FORMAT:-clang-format-$CLANG_FORMAT_VERSION}"
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "$CLANG_FORMAT not found (scripts/setup-deps.sh installs it)" >&2
  exit 2
fi
if ! "$CLANG_FORMAT" --version | grep -q "version $CLANG_FORMAT_VERSION\."; then
  echo "$CLANG_FORMAT is not version $CLANG_FORMAT_VERSION: $("$CLANG_FORMAT" --version)" >&2
  exit 2
fi

# sources [file...]: the given files, or every tracked C and C++ source
# outside testdata/ folders (fixtures are data: a check reads their lines
# as written), separated by NULs.
sources() {
  if (($#)); then
    printf '%s\0' "$@"
  else
    git ls-files -z -- '*.c' '*.h' '*.cpp' '*.cc' '*.hpp' ':!:**/testdata/**'
  fi
}
