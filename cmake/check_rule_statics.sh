#!/bin/sh
# check_rule_statics.sh ALLOW-LIST ARCHIVE-OR-OBJECT...
#
# Fails when a rule object defines writable static data (a symbol in
# .data, .bss or their thread-local kin) that the allow-list does not
# name. Many instances run the rules on many threads, and the
# ThreadSanitizer build compiles the rules uninstrumented: this check is
# what stands for it there. Read-only data and .data.rel.ro (constant
# tables of pointers, written once by the loader) pass.
#
# The allow-list: one line an entry, "REGEX<TAB>reason", the regex matched
# against the whole demangled symbol name; blank lines and # comments are
# skipped. An entry without a reason is an error.
set -eu
allow="$1"
shift
if awk -F '\t' '!/^[ \t]*(#|$)/ && (NF < 2 || $2 ~ /^[ \t]*$/) { bad = 1; print FILENAME ":" NR ": entry without a reason" } END { exit !bad }' "$allow"; then
  exit 2
fi
found=$(
  for f in "$@"; do
    # objdump -t: "ADDR FLAGS SECTION SIZE NAME"; the object files of an
    # archive start with "NAME.o:     file format".
    objdump -t "$f" | awk -v lib="$(basename "$f")" '
      / file format / { obj = $1; sub(/:$/, "", obj); next }
      {
        for (i = 1; i <= NF; i++) if ($i ~ /^\./) break
        if (i > NF) next
        sec = $i
        if (sec !~ /^\.(data|bss|tdata|tbss)(\.|$)/ || sec ~ /^\.data\.rel\.ro(\.|$)/) next
        # Objects (thread-local ones carry no "O" flag).
        if ($0 !~ / O / && sec !~ /^\.t(data|bss)/) next
        name = $NF
        if (name ~ /^\./) next
        print lib "(" obj ") " sec "\t" name
      }'
  done | c++filt |
    awk -F '\t' -v allow="$allow" '
      BEGIN {
        while ((getline line < allow) > 0) {
          if (line ~ /^[ \t]*(#|$)/) continue
          split(line, p, "\t"); pats[++n] = p[1]
        }
      }
      {
        for (i = 1; i <= n; i++) if ($2 ~ ("^(" pats[i] ")$")) next
        print $1 ": " $2
      }' | sort -u
)
if [ -n "$found" ]; then
  echo "$found"
  echo "writable static data in the rule objects (not in $(basename "$allow")): the rules run on many threads at once"
  exit 1
fi
