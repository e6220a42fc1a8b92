#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGS...]  runs a Windows program under Wine
# wine-run.sh PREFIX --start            starts the prefix's persistent server,
#                                       making the prefix first if need be
# wine-run.sh PREFIX --stop             stops that server and every program
#                                       of the prefix
#
# A prefix of the build's own keeps runs quiet and the user's home untouched.
# One persistent server for a whole test run: each program then starts in a
# fraction of a second, and Wine's background programs (started once, by
# --start, with their streams on /dev/null) hold no pipe of a caller open.
#
# Every call is bounded: a program by ZARVO_WINE_TIMEOUT seconds (default
# 300), --start and --stop by their own limits, each failure saying which.
set -eu
# Wine wants the prefix as an absolute path.
case "$1" in
/*) export WINEPREFIX="$1" ;;
*) export WINEPREFIX="$PWD/$1" ;;
esac
shift
export WINEARCH=win32
export WINEDEBUG=-all
# No prompts to install the .NET and HTML runtimes into a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="

# bounded LIMIT LOG COMMAND...: COMMAND with its output in LOG.
bounded() {
    limit=$1
    log=$2
    shift 2
    status=0
    timeout --kill-after=10 "$limit" "$@" </dev/null >"$log" 2>&1 || status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "wine-run.sh: '$*' for $WINEPREFIX did not end within $limit s" >&2
    fi
    return "$status"
}

case "${1:-}" in
--start)
    mkdir -p "$WINEPREFIX"
    # Fails harmlessly when the server already runs. It lingers a minute
    # after its last program, then ends by itself, so that an interrupted
    # run leaves nothing behind for long.
    bounded 30 /dev/null wineserver --persistent=60 || true
    # Makes the prefix the first time; after that, starts the background
    # programs (services, devices, the desktop) here, with their streams on
    # /dev/null, before a test program would start them holding its own.
    # Its output stays in the prefix, and is shown when it fails.
    log="$WINEPREFIX/wineboot.log"
    if [ ! -f "$WINEPREFIX/.prefix-ready" ]; then
        bounded 300 "$log" wineboot --init || { echo "wine-run.sh: wineboot --init failed:" >&2; cat "$log" >&2; exit 1; }
        touch "$WINEPREFIX/.prefix-ready"
    else
        bounded 120 "$log" wineboot || { echo "wine-run.sh: wineboot failed:" >&2; cat "$log" >&2; exit 1; }
    fi
    ;;
--stop)
    bounded 60 /dev/null wineserver --kill || true
    ;;
*)
    # exec, so that a signal sent to this script's process reaches the
    # program: timeout passes it on. In the foreground, so that Ctrl-C at a
    # terminal reaches it as well.
    exec timeout --foreground --kill-after=10 "${ZARVO_WINE_TIMEOUT:-300}" wine "$@"
    ;;
esac
