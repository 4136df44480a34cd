#!/bin/sh
# Checks that the same sources give the same program and the same release archive,
# byte for byte: copies them into two folders of different lengths and runs the
# release command in each, at different times, in different time zones and locales
# and under different umasks. Both are dated alike, by the last commit here.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
: "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct 2>/dev/null || echo 315532800)}"
export SOURCE_DATE_EPOCH
work=$root/build/reproducible
rm -rf "$work"
first=$work/a
second=$work/a-folder-with-a-longer-name/b
for copy in "$first" "$second"; do
    mkdir -p "$copy"
    tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
done
release() {
    if ! (cd "$1" && umask "$2" && env TZ="$3" LC_ALL="$4" scripts/release.sh >"$1.log" 2>&1); then
        cat "$1.log" >&2
        exit 1
    fi
}
release "$first" 022 UTC C
release "$second" 077 JST-9 C.UTF-8

status=0
for file in bin/tarrowin.exe archive/SHA256SUMS; do
    if ! cmp -s "$first/build/release/$file" "$second/build/release/$file"; then
        echo "reproducible: $file differs in $(cmp -l "$first/build/release/$file" "$second/build/release/$file" | wc -l) bytes" >&2
        status=1
    fi
done
[ $status -eq 0 ] || exit 1
sum=$(cut -d' ' -f1 "$first/build/release/archive/SHA256SUMS")
rm -rf "$work"
echo "reproducible: two builds in other folders give the same program and archive, sha256 $sum"
