#!/bin/sh
# Line and branch coverage of src/: builds with gcov's counters natively and for
# Windows, runs every test of both (the Windows ones, GUI tests included, under
# Wine), and merges the counts into one report:
#   build/coverage/report/index.html   per file, with the source annotated
#   build/coverage/report/lines.txt, branches.txt   what was not run, per file
#   one summary line on stdout
#
# Only src/ counts: the tests, GoogleTest and the system headers are left out.
# Branches the compiler adds for exceptions thrown out of calls, and branches on
# lines with no code of their own, are left out too (gcovr's
# --exclude-throw-branches and --exclude-unreachable-branches): neither is a
# decision of the program. The generated code page table has no code, only data,
# so it has no lines to count.
#
# The Windows programs write their counts like the native ones, to the absolute
# path of each object: Wine opens a path that starts with "/" as a Unix path,
# whatever the current drive. A program ends up counted only if it exits by
# itself; one that a GUI test ends with TerminateProcess writes nothing.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh

report=build/coverage/report
common="--root . --filter src/ --exclude-throw-branches --exclude-unreachable-branches"

started=$(date +%s)
failed=""
for preset in coverage coverage-win32; do
    # Counts left from an earlier run would add to this one's.
    if [ -d "build/$preset" ]; then
        find "build/$preset" -name '*.gcda' -delete
    fi
    # A failing test still leaves counts worth seeing; the script fails at the end.
    cmake --workflow --preset "$preset" || failed="$failed $preset"
done

# Each build is read with the gcov of its own compiler, and only there: gcovr
# would otherwise search the whole root. The Wine prefix is left out: its drive Z:
# is a link to / and would lead gcovr through the whole machine, /proc included.
# shellcheck disable=SC2086
gcovr $common --gcov-executable gcov --json build/coverage/coverage.json build/coverage
# shellcheck disable=SC2086
gcovr $common --gcov-executable i686-w64-mingw32-gcov-posix --exclude-directories '.*/wineprefix' \
      --json build/coverage-win32/coverage.json build/coverage-win32

rm -rf "$report"
mkdir -p "$report"
# shellcheck disable=SC2086
gcovr $common --add-tracefile build/coverage/coverage.json --add-tracefile build/coverage-win32/coverage.json \
      --html-details "$report/index.html" --html-title "Tarrowin: coverage of src/" \
      --json-summary "$report/summary.json" --txt "$report/lines.txt"
# shellcheck disable=SC2086
gcovr $common --add-tracefile build/coverage/coverage.json --add-tracefile build/coverage-win32/coverage.json \
      --branches --txt "$report/branches.txt"

python3 - "$report/summary.json" "$(($(date +%s) - started))" <<'EOF'
import json, sys
summary = json.load(open(sys.argv[1]))
print("coverage of src/: lines {:.1f}% ({}/{}), branches {:.1f}% ({}/{}), in {} s; report: build/coverage/report/index.html".format(
    summary["line_percent"], summary["line_covered"], summary["line_total"],
    summary["branch_percent"], summary["branch_covered"], summary["branch_total"], sys.argv[2]))
EOF
if [ -n "$failed" ]; then
    echo "the workflow failed for:$failed (the report counts what ran)" >&2
    exit 1
fi
