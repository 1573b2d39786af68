#!/usr/bin/env bash
# The built program on a real X server: zoom, kill it, start it again, recover the location and end it normally.
#
#     recovery_after_kill.sh PROGRAM LIBRARY
set -euo pipefail
source "$(dirname "$0")/x_display.sh"

recovery=$work/zuvrak.rec
refresh_until_recorded() { [[ -f $recovery ]] || { xdotool key F5 && false; }; }
recorded() { grep "^$1" "$recovery"; }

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
