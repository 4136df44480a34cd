#!/bin/sh
# Builds the release archive from a clean build folder, with the program's own
# tools only (no tests: neither Wine nor GoogleTest is installed or looked for),
# writes SHA256SUMS and the build information beside it, and prints their paths
# and the archive's hash:
#   scripts/release.sh [--allow-dirty]
#
# A release is a commit: a checkout with changes that are not committed is
# refused, since its archive would match no commit. --allow-dirty builds it all
# the same, for trying things out; the build information then says so.
#
# The same commit gives the same bytes wherever, whenever and by whom it is
# built, with the same versions of the packages that the build information names.
# The archive is dated by the last commit (or by SOURCE_DATE_EPOCH when it is set).
set -eu
cd "$(dirname "$0")/.."

allow_dirty=""
case "${1:-}" in
    "") ;;
    --allow-dirty) allow_dirty=1 ;;
    *) echo "usage: scripts/release.sh [--allow-dirty]" >&2; exit 2 ;;
esac

scripts/setup.sh --program

# Says why the release is refused and how to go on, then ends the script.
refuse() {
    printf '%s\n' "$1" "A release is built from a commit, so that its archive matches that commit." "$2" >&2
    exit 1
}
if top=$(git rev-parse --show-toplevel 2>&1) && [ "$top" = "$(pwd -P)" ]; then
    commit=$(git rev-parse HEAD)
    changes=$(git status --porcelain)
    if [ -n "$changes" ]; then
        if [ -z "$allow_dirty" ]; then
            shown=$(printf '%s\n' "$changes" | sed -n '1,10p')
            [ "$(printf '%s\n' "$changes" | wc -l)" -le 10 ] || shown="$shown
..."
            refuse "release: refused: the checkout has changes that are not committed:
$shown" "Commit or stash them, or run scripts/release.sh --allow-dirty to try things out
(the build information then gives the commit as $commit-dirty)."
        fi
        echo "release: the checkout has changes that are not committed; the archive holds them" >&2
        commit="$commit-dirty"
    fi
else
    if [ -z "$allow_dirty" ]; then
        refuse "release: refused: $(pwd -P) is not a git checkout of its own ($top)." \
               "Build it from a checkout of the release's commit, or run scripts/release.sh --allow-dirty
to try things out (the build information then gives no commit)."
    fi
    echo "release: not a git checkout of its own; the archive matches no commit" >&2
    commit=none
fi

build=build/release
rm -rf "$build"
# The archive is written by the python3 that setup.sh installed, the one the build
# information names, whatever other Python comes first on PATH.
cmake --preset win32 -B "$build" -DBUILD_TESTING=OFF -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build "$build" --target tarrowin archive -j2 >/dev/null
cached() {
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
version=$(cached CMAKE_PROJECT_VERSION)
epoch=$(cached TARROWIN_SOURCE_DATE_EPOCH)
name=tarrowin-$version-win32

cd "$build/archive"
sha256sum "$name.zip" > SHA256SUMS

# What built it, after Debian's .buildinfo: the sources (commit and date), the
# result, and the Debian release and versions of the packages whose programs and
# files made its bytes: the compiler, binutils, the Windows headers and import
# libraries, CMake, make, and Python with the zlib that compresses the archive.
# No time, folder or user of the build: the same sources built with the same
# packages give the same file, and two that differ show why two archives do.
arch=$(dpkg --print-architecture)
interpreter=$(dpkg-query -S "$(readlink -f /usr/bin/python3)" | cut -d: -f1)
{
    echo "Format: 1.0"
    echo "Source: tarrowin"
    echo "Version: $version"
    echo "Commit: $commit"
    echo "Source-Date-Epoch: $epoch"
    echo "Checksums-Sha256:"
    echo " $(cut -d' ' -f1 SHA256SUMS) $(stat -c %s "$name.zip") $name.zip"
    echo "Build-Origin: Debian"
    echo "Build-Architecture: $arch"
    echo "Build-Debian-Version: $(cat /etc/debian_version)"
    echo "Installed-Build-Depends:"
    dpkg-query -W -f='${Package} (= ${Version})\n' binutils-mingw-w64-i686 cmake g++-mingw-w64-i686-posix \
        make mingw-w64-i686-dev python3 "$interpreter" "zlib1g:$arch" | sort | sed 's/^/ /; $!s/$/,/'
} > "$name.buildinfo"

echo "$(pwd)/$name.zip"
echo "$(pwd)/$name.buildinfo"
cat SHA256SUMS
