#!/bin/sh
# check_header_docs.sh HEADER...: every function declared in the headers
# has a comment block of its own, ending on the line just before it.
# Prints the functions without one and fails; prints the count otherwise.
exec awk '
  /^[A-Za-z_][A-Za-z0-9_ \t*]*[ \t*]_?[A-Za-z][A-Za-z0-9_]*[ \t]*\(/ && !/^(typedef|#|static|extern "C")/ {
    name = $0
    sub(/[ \t]*\(.*/, "", name)
    sub(/.*[ \t*]/, "", name)
    ++functions
    if (prev !~ /\*\/[ \t]*$/) {
      print FILENAME ":" FNR ": " name " has no comment block of its own"
      bad = 1
    }
  }
  /[^ \t]/ { prev = $0 }
  END {
    if (!bad) print functions " functions, each with its comment block"
    exit bad
  }' "$@"
