#!/usr/bin/env bash
# The built program on a real X server: zoom, kill it, start it again, recover the location and end it normally.
#
#     recovery_after_kill.sh PROGRAM LIBRARY
set -euo pipefail

work=$(mktemp -d)
finish() {
    kill $(jobs -p) 2>/dev/null || true
    wait
    rm -rf "$work"
}
trap finish EXIT

# A copy, because the recovery file lies beside the program.
cp "$1" "$2" "$work"
recovery=$work/zuvrak.rec
export XDG_CONFIG_HOME=$work XDG_CACHE_HOME=$work XDG_STATE_HOME=$work XDG_RUNTIME_DIR=$work
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus

# await WHAT COMMAND...: repeats the command until it succeeds.
await() {
    local deadline=$((SECONDS + 90))
    until "${@:2}" >/dev/null 2>&1; do
        if ((SECONDS > deadline)); then
            echo "Waited in vain for $1" >&2
            exit 1
        fi
        sleep 0.1
    done
}

find_window() { xdotool search --onlyvisible --name "^$1\$"; }
has_focus() { [[ $(xdotool getwindowfocus getwindowname) == "$1" ]]; }
focus() { xdotool windowactivate "$(find_window "$1")" && has_focus "$1"; }
refresh_until_recorded() { [[ -f $recovery ]] || { xdotool key F5 && false; }; }
recorded() { grep "^$1" "$recovery"; }

start_program() {
    "$work/zuvrak" &
    program=$!
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
await "the X server" grep '[0-9]' "$work/display"
DISPLAY=:$(<"$work/display")
export DISPLAY
openbox --sm-disable --startup "touch $work/managed" >/dev/null 2>&1 &
await "the window manager" test -f "$work/managed"

start_program
await "the main window" focus "Orvenzo 2"
# The first render writes no recovery file, and the zoom must not take its place.
await "the first renders" refresh_until_recorded
xdotool mousemove --window "$(find_window "Orvenzo 2")" 230 150 keydown ctrl click 1 keyup ctrl
await "the zoom" recorded "Zoom: 4"
kill -KILL "$program"
wait "$program" 2>/dev/null || true
location=$(recorded '\(Re\|Im\|Zoom\):')
killed_file=$(stat -c %i "$recovery")

start_program
await "the question" focus "Orvenzo"
xdotool key alt+y
rewritten() { [[ $(stat -c %i "$recovery") != "$killed_file" ]]; }
await "the recovered view" rewritten
diff <(echo "$location") <(recorded '\(Re\|Im\|Zoom\):')

await "the main window" focus "Orvenzo 2"
xdotool key alt+f e
await "the end" test ! -e "$recovery"
wait "$program"
