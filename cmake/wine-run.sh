#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGS...]   runs a Windows program under Wine
# wine-run.sh PREFIX --init              creates the prefix and waits for it
#
# A prefix of the build's own keeps runs quiet and the user's home untouched.
set -eu
export WINEPREFIX="$1"
shift
export WINEARCH=win32
export WINEDEBUG=-all
# No prompts to install the .NET and HTML runtimes into a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ "${1:-}" = "--init" ]; then
    wineboot --init
    exec wineserver --wait
fi
exec wine "$@"
