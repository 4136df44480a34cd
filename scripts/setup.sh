#!/bin/sh
# Installs what building and testing need on Debian 12: the native toolchain with
# GoogleTest, Google Benchmark, clang's fuzzer runtime and gcovr, clang-tidy and
# cppcheck, the MinGW-w64 i686 cross compiler, Wine (32-bit) with a virtual X
# display, and git, which dates the release. Quick when all is there.
set -eu

native="git cmake g++ make googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev python3 gcovr clang-tidy cppcheck"
cross="g++-mingw-w64-i686-posix mingw-w64-tools"
wine="wine wine32:i386 xvfb xauth fonts-wine fonts-dejavu-core fonts-noto-cjk"

missing=""
for p in $native $cross $wine; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed' || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

# sudo drops the environment, so the setting that keeps debconf from asking goes
# through env.
if [ "$(id -u)" -eq 0 ]; then as_root="env"; else as_root="sudo env"; fi
as_root="$as_root DEBIAN_FRONTEND=noninteractive"
dpkg --print-foreign-architectures | grep -qx i386 || $as_root dpkg --add-architecture i386
$as_root apt-get update -q
$as_root apt-get install -y -q --no-install-recommends $missing
