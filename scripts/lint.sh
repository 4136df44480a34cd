#!/bin/sh
# Static analysis of src/ as both builds compile it: clang-tidy with the checks in
# .clang-tidy, and cppcheck. The native build is the deck with its POSIX half; the
# Windows program is the rest, read through the MinGW-w64 target with that
# compiler's own headers. Any finding fails the script; the last line sums up.
# Expects what scripts/setup.sh installs.
set -eu
cd "$(dirname "$0")/.."

native=$(find src/deck -name '*.cpp' ! -name '*_win32.cpp' | sort)
windows=$(find src -name '*.cpp' ! -name '*_posix.cpp' | sort)

# The folders the cross compiler searches for <...>, in its order: clang has no
# MinGW-w64 C++ library of its own.
mingw_includes=$(i686-w64-mingw32-g++-posix -x c++ -E -v /dev/null 2>&1 >/dev/null |
                 sed -n '/^#include <\.\.\.> search starts here/,/^End of search list/s/^ \(\/.*\)/-isystem \1/p')
native_flags="-std=c++20 -Isrc/deck"
windows_flags="--target=i686-w64-mingw32 -std=c++20 -DUNICODE -D_UNICODE -nostdinc $mingw_includes
               -Isrc/deck -Isrc/settings -Isrc/app -Ires"

# One clang-tidy per file, two at a time; xargs fails when any of them does. The
# count of warnings in system headers, which clang prints for every file, is dropped.
tidy() {
    flags=$1
    shift
    # shellcheck disable=SC2016
    printf '%s\n' "$@" | xargs -P 2 -I '{}' sh -c '
        out=$(clang-tidy --quiet "$0" -- $1 2>&1) && status=0 || status=$?
        [ -z "$out" ] || printf "%s\n" "$out" | grep -v "warnings\{0,1\} generated\.$" || true
        exit $status' '{}' "$flags"
}
# shellcheck disable=SC2086
tidy "$native_flags" $native
# shellcheck disable=SC2086
tidy "$windows_flags" $windows

checks="--std=c++20 --language=c++ --enable=warning,style,performance,portability --inline-suppr --error-exitcode=1 --quiet"
# shellcheck disable=SC2086
cppcheck $checks --library=posix -Isrc/deck $native
# shellcheck disable=SC2086
cppcheck $checks --platform=win32W --library=windows -D_WIN32 -DUNICODE -D_UNICODE \
         -Isrc/deck -Isrc/settings -Isrc/app -Ires $windows

echo "lint: clang-tidy and cppcheck found nothing in src/ ($(echo "$native" | wc -l) native sources, $(echo "$windows" | wc -l) Windows sources)"
