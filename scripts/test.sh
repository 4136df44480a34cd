#!/bin/sh
# Installs what is missing, checks src/ with clang-tidy and cppcheck, then builds
# and runs every test: natively, natively under AddressSanitizer and
# UndefinedBehaviorSanitizer (with a short fuzzing run of the question file
# reader), and for Windows under Wine; last, that two builds of the release agree
# byte for byte.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/lint.sh
for preset in native sanitize win32; do
    cmake --workflow --preset "$preset"
done
scripts/reproducible.sh
