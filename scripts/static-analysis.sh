#!/usr/bin/env bash
# Static analysis of the project's own code, as CI runs it:
#   clang-tidy (checks in .clang-tidy) over the libraries, the programs and
#     the tools;
#   cppcheck (suppressions in .cppcheck-suppressions) over every source file
#     of the build, tests included.
# Both read the compile commands of a build folder that has been built (some
# sources are generated): build/default unless given. Any finding fails.
#
#   scripts/static-analysis.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
jobs=$(nproc)
if [ ! -f "$build/compile_commands.json" ]; then
  echo "static-analysis: no $build/compile_commands.json; configure and build first" >&2
  exit 2
fi

# GoogleTest's macros make clang-tidy slow on the tests and tell little there,
# and the analyzer takes Google Benchmark's `for (auto _ : state)` loop for a
# dead store; cppcheck covers both. The parser's pair table is built at compile time and
# needs more constant-evaluation steps than clang allows by default.
echo "clang-tidy ..."
run-clang-tidy -p "$build" -j "$jobs" -quiet -extra-arg=-fconstexpr-steps=16777216 \
  "^$PWD/(image|linux|protocol|serial|tools)/" >"$build/clang-tidy.log" 2>&1 ||
  {
    grep -E "(error|warning): " "$build/clang-tidy.log" | sort -u >&2
    echo "static-analysis: clang-tidy found the above (whole output in $build/clang-tidy.log)" >&2
    exit 1
  }
echo "clang-tidy: clean"

echo "cppcheck ..."
mkdir -p "$build/cppcheck"
cppcheck --project="$build/compile_commands.json" -i "$build" -i build \
  --enable=warning,performance,portability --std=c++17 --library=posix --library=googletest \
  --inline-suppr --suppressions-list=.cppcheck-suppressions --error-exitcode=1 \
  -j "$jobs" --quiet --cppcheck-build-dir="$build/cppcheck" \
  --template='{file}:{line}: {severity} [{id}] {message}'
echo "cppcheck: clean"
