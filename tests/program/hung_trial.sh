#!/usr/bin/env bash
# The child that tries the library ends with the program: beside a library whose trial hangs, the program is ended by
# SIGTERM, SIGINT, SIGHUP and SIGKILL while the trial runs, and the trial ends with it.
#
#     hung_trial.sh ZUVRAK HANGS
set -euo pipefail
work=$(mktemp -d)
trial=
finish() {
    if [[ -n $trial ]]; then kill -KILL "$trial" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap finish EXIT
cp "$1" "$work/zuvrak"
cp "$2" "$work/libxprec.so"

# Whether the process is gone, or has ended and waits for its new parent to see it.
ended() {
    [[ ! -e /proc/$1/stat ]] || [[ $(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null) == Z ]]
}

for signal in TERM INT HUP KILL; do
    # A program started in the background by a script ignores SIGINT unless told otherwise.
    env --default-signal=INT "$work/zuvrak" &
    program=$!
    for ((tries = 0; tries < 100; ++tries)); do
        trial=$(pgrep -P $program) && break
        sleep 0.05
    done
    if [[ -z $trial ]]; then
        echo "The program started no trial" >&2
        exit 1
    fi
    kill -$signal $program
    status=0
    wait $program || status=$?
    if ((status != 128 + $(kill -l $signal))); then
        echo "SIG$signal did not end the program: it exited with $status" >&2
        exit 1
    fi
    for ((tries = 0; tries < 30; ++tries)); do
        ended "$trial" && break
        sleep 0.1
    done
    if ! ended "$trial"; then
        echo "The trial outlived the program that SIG$signal ended" >&2
        exit 1
    fi
done
