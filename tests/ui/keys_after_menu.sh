#!/usr/bin/env bash
# The built program on a real X server: after a menu closed with Esc, the window's keys still do their work.
#
#     keys_after_menu.sh PROGRAM LIBRARY
set -euo pipefail
source "$(dirname "$0")/x_display.sh"

recovery=$work/zuvrak.rec
refresh_until_recorded() { [[ -f $recovery ]] || { xdotool key F5 && false; }; }
recorded() { grep "^$1" "$recovery"; }
file_id() { stat -c %i "$recovery"; }
# Each render after the first writes a new recovery file.
changed_since() { [[ -f $recovery && $(file_id) != "$1" ]]; }
close_a_menu() {
    xdotool key alt+f Escape
}

start_program
await "the main window" focus "Orvenzo 2"
await "the first renders" refresh_until_recorded
window=$(find_window "Orvenzo 2")
zoom=$(recorded 'Zoom:')
re=$(recorded 'Re:')

# The menu bar, left with a title lit, takes Ctrl and the arrows for itself unless the window has them first.
close_a_menu
before=$(file_id)
xdotool key ctrl+Right
await "the move" changed_since "$before"
[[ $(recorded 'Re:') != "$re" ]]

# Esc ends a zoom box; the release that follows doesn't zoom.
close_a_menu
xdotool mousemove --window "$window" 230 150 keydown ctrl mousedown 1 keyup ctrl
xdotool key Escape
xdotool mouseup 1
before=$(file_id)
xdotool key F5
await "the refresh" changed_since "$before"
diff <(echo "$zoom") <(recorded 'Zoom:')

xdotool key alt+f e
await "the end" test ! -e "$recovery"
wait "$program"
