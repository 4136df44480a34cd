#!/bin/sh
# Installs what building and testing need on Debian 12:
#   scripts/setup.sh              everything: the native toolchain with GoogleTest,
#                                 Google Benchmark, clang's fuzzer runtime and gcovr,
#                                 clang-tidy and cppcheck, the MinGW-w64 i686 cross
#                                 compiler, Wine (32-bit) with a virtual X display
#   scripts/setup.sh --program    only what the program and its release archive
#                                 need: CMake, make, the cross compiler and Python
#                                 (the archive's writer), and git, which dates the
#                                 release and names its commit
# Quick when all is there.
set -eu

program="cmake make g++-mingw-w64-i686-posix python3 git"
native="g++ googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev gcovr clang-tidy cppcheck"
cross="mingw-w64-tools"
wine="wine wine32:i386 xvfb xauth fonts-wine fonts-dejavu-core fonts-noto-cjk"

case "${1:-}" in
    "") packages="$program $native $cross $wine" ;;
    --program) packages=$program ;;
    *) echo "usage: scripts/setup.sh [--program]" >&2; exit 2 ;;
esac

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed' || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

# sudo drops the environment, so the setting that keeps debconf from asking goes
# through env.
if [ "$(id -u)" -eq 0 ]; then as_root="env"; else as_root="sudo env"; fi
as_root="$as_root DEBIAN_FRONTEND=noninteractive"
# Only the 32-bit Wine comes from the i386 architecture.
case "$missing" in
    *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || $as_root dpkg --add-architecture i386 ;;
esac
$as_root apt-get update -q
# shellcheck disable=SC2086
$as_root apt-get install -y -q --no-install-recommends $missing
