#!/bin/sh
# Runs a Windows program of the build under Wine:
#   wine-run.sh BUILD-FOLDER WINE PROGRAM [ARGUMENTS...]
# in the build's own prefix and, while the test session runs, on its display.
# Wine turns Windows file names into Unix ones in the locale's character set, so
# the programs always run in a UTF-8 locale: in the C locale of a bare machine
# no file with a Japanese name could be made or opened.
build=$1 wine=$2
shift 2
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=d" LC_ALL=C.UTF-8
if [ -s "$build/session/display" ]; then
    DISPLAY=":$(cat "$build/session/display")"
    export DISPLAY
fi
exec "$wine" "$@"
