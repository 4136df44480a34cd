#!/bin/sh
# Checks that the same sources give the same program and the same release archive,
# byte for byte: copies them into two folders of different lengths, each a git
# checkout of its own whose one commit has this checkout's time, and runs the
# release command in each, at different times, in different time zones and
# locales and under different umasks.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
when=$(git log -1 --format=%ct 2>/dev/null || date +%s)
work=$root/build/reproducible
rm -rf "$work"
first=$work/a
second=$work/a-folder-with-a-longer-name/b
for copy in "$first" "$second"; do
    mkdir -p "$copy"
    tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
    (cd "$copy" && git init -q && git add -A &&
        GIT_AUTHOR_DATE=@$when GIT_COMMITTER_DATE=@$when \
        git -c user.name=reproducible -c user.email=reproducible@localhost commit -q -m copy)
done

release() {
    if ! (cd "$1" && umask "$2" && env -u SOURCE_DATE_EPOCH TZ="$3" LC_ALL="$4" scripts/release.sh >"$1.log" 2>&1); then
        cat "$1.log" >&2
        exit 1
    fi
}
release "$first" 022 UTC C
release "$second" 077 JST-9 C.UTF-8

status=0
for file in bin/tarrowin.exe $(cd "$first/build/release" && ls archive/*); do
    if ! cmp -s "$first/build/release/$file" "$second/build/release/$file"; then
        echo "reproducible: $file differs" >&2
        status=1
    fi
done
(cd "$first/build/release/archive" && sha256sum --quiet -c SHA256SUMS) || status=1
[ $status -eq 0 ] || exit 1
sum=$(cut -d' ' -f1 "$first/build/release/archive/SHA256SUMS")
rm -rf "$work"
echo "reproducible: two builds in other folders give the same program and archive, sha256 $sum"
