#!/bin/sh
# Checks that the same sources give the same program and the same release archive,
# byte for byte, however they are built. Copies them into two folders of different
# lengths, each a git checkout of its own whose one commit has this checkout's
# time, and builds
#   - in the first, the release: scripts/release.sh, without tests, on a PATH that
#     holds no Wine and no Xvfb; nothing of its build may name Wine, Xvfb or
#     GoogleTest, so its configure cannot have looked for them;
#   - in the second, the developers' build: the win32 preset with its tests
#     configured (Wine and GoogleTest found), its targets tarrowin and archive;
# at different times, in different time zones and locales and under different
# umasks, then compares both programs and both archives, and checks both archives
# against the release's SHA256SUMS and its build information against the commit.
# First, that the release refuses a checkout with changes that are not committed.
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
fail() {
    echo "reproducible: $*" >&2
    exit 1
}

# A PATH of links to every program on this one but Wine's and Xvfb's. Where two
# folders hold a program of the same name, the link to the first stays, as PATH
# would find it (ln refuses to replace it).
nowine=$work/release-bin
mkdir -p "$nowine"
for folder in $(echo "$PATH" | tr ':' ' '); do
    [ -d "$folder" ] || continue
    find "$folder" -maxdepth 1 ! -type d ! -name '*wine*' ! -name 'Xvfb' ! -name 'xvfb-run' \
         -exec ln -s -t "$nowine" '{}' + 2>/dev/null || true
done
for program in wine wineserver Xvfb; do
    # shellcheck disable=SC2016
    if env PATH="$nowine" sh -c 'command -v "$0"' "$program" >/dev/null; then
        fail "$program is still on the PATH meant to be without it"
    fi
done

# Runs the release in the first copy: release FILE-FOR-THE-OUTPUT [OPTION].
release() {
    (cd "$first" && umask 022 &&
        env -u SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C PATH="$nowine" scripts/release.sh "$@") >"$log" 2>&1
}
log=$work/release.log

# Each kind of change not committed is refused before anything is built; then
# the checkout is made clean again.
for change in "echo more >> README.md" "echo new > notes.txt" "echo new > staged.txt && git add staged.txt" \
              "git rm -q --cached dist/README.txt"; do
    (cd "$first" && sh -c "$change")
    if release; then
        fail "the release did not refuse a checkout after: $change"
    fi
    if ! grep -q '^release: refused: the checkout has changes that are not committed:$' "$log" ||
       ! grep -q -- '--allow-dirty' "$log"; then
        cat "$log" >&2
        fail "the release refused a checkout after '$change' without saying why and how to go on"
    fi
    [ ! -e "$first/build/release" ] || fail "the release built something after refusing the checkout"
    (cd "$first" && git reset -q --hard && git clean -q -f)
done
# --allow-dirty builds it all the same, and the build information says so.
echo new > "$first/notes.txt"
release --allow-dirty || { cat "$log" >&2; fail "the release with --allow-dirty failed"; }
grep -qx "Commit: $(git -C "$first" rev-parse HEAD)-dirty" "$first"/build/release/archive/*.buildinfo ||
    fail "the build information of a release with changes not committed does not mark its commit as dirty"
rm "$first/notes.txt"

release || { cat "$log" >&2; fail "the release failed"; }
(cd "$second" && umask 077 && env -u SOURCE_DATE_EPOCH TZ=JST-9 LC_ALL=C.UTF-8 sh -c '
    cmake --preset win32 && cmake --build --preset win32 --target tarrowin archive') >"$second.log" 2>&1 ||
    { cat "$second.log" >&2; fail "the win32 build failed"; }

released=$first/build/release
built=$second/build/win32
# The release's build never met Wine, Xvfb or GoogleTest; the other build found them.
named=$(grep -rIlwiE 'wine|xvfb|gtest|googletest' "$released" | sed "s|^$released/||") || true
[ -z "$named" ] || fail "the release's build names Wine, Xvfb or GoogleTest in:" "$named"
grep -q '^BUILD_TESTING:BOOL=OFF$' "$released/CMakeCache.txt" || fail "the release was built with its tests"
grep -q '^WINE:FILEPATH=/' "$built/CMakeCache.txt" || fail "the win32 build found no Wine for its tests"

status=0
for file in bin/tarrowin.exe $(cd "$released" && ls archive/*.zip); do
    if ! cmp -s "$released/$file" "$built/$file"; then
        echo "reproducible: $file differs" >&2
        status=1
    fi
done
for archives in "$released/archive" "$built/archive"; do
    (cd "$archives" && sha256sum --quiet -c "$released/archive/SHA256SUMS") || status=1
done
[ $status -eq 0 ] || exit 1

# The build information names the commit, its time and the archive as it is.
info=$(ls "$released"/archive/*.buildinfo)
zip=$(basename "$(ls "$released"/archive/*.zip)")
for line in "Commit: $(git -C "$first" rev-parse HEAD)" "Source-Date-Epoch: $when" \
            " $(cut -d' ' -f1 "$released/archive/SHA256SUMS") $(stat -c %s "$released/archive/$zip") $zip"; do
    grep -qxF -- "$line" "$info" || fail "the build information lacks the line '$line':" "$(cat "$info")"
done

sum=$(cut -d' ' -f1 "$released/archive/SHA256SUMS")
rm -rf "$work"
echo "reproducible: the release without tests or Wine and the win32 build with its tests, in other folders, give the same program and archive, sha256 $sum"
