#!/bin/sh
# Compiler launcher for the benchmarks of the sanitized test tree
# (vantrel_benchmark in cmake/Vantrel.cmake). The compiler reads and checks
# each source, templates instantiated, but generates no code; the object file
# it was asked for is left empty, so that the build sees the check done and
# repeats it only when a source or a header it read changes.
set -e
"$@" -fsyntax-only
object=""
previous=""
for argument in "$@"; do
  [ "$previous" = "-o" ] && object=$argument
  previous=$argument
done
[ -n "$object" ] && : > "$object"
