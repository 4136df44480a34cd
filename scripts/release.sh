#!/bin/sh
# Builds the release archive from a clean build folder, writes SHA256SUMS beside
# it and prints the archive's path and hash:
#   scripts/release.sh
# The same commit gives the same bytes wherever, whenever and by whom it is built.
# The archive is dated by the last commit (or by SOURCE_DATE_EPOCH when it is set).
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ] && [ -n "$(git status --porcelain)" ]; then
    echo "release: the checkout has changes not committed; the archive holds them" >&2
fi
build=build/release
rm -rf "$build"
cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" --target archive -j2 >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
cd "$build/archive"
sha256sum "tarrowin-$version-win32.zip" > SHA256SUMS
echo "$(pwd)/tarrowin-$version-win32.zip"
cat SHA256SUMS
