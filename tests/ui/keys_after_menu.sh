#!/usr/bin/env bash
# The built program on a real X server: after a menu closed with Esc, the window's keys still do their work; while a
# menu is open, they walk the menus, through "?" too, which shows the About box; the Esc that leaves the menus stops
# no render; and whichever way the walk leaves "?", the picture's keys act.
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
moved_from() { [[ -f $recovery && $(recorded 'Re:') != "$1" ]]; }
close_a_menu() {
    xdotool key alt+f Escape
}
# The Special title, and how many windows show the About box beside the main window.
open_special() { xdotool mousemove --window "$window" 123 9 click 1; }
about_boxes() { (($(find_window "Orvenzo 2" | wc -l) == $1 + 1)); }

start_program
await "the main window" focus "Orvenzo 2"
await "the first renders" refresh_until_recorded
window=$(find_window "Orvenzo 2")
zoom=$(recorded 'Zoom:')
re=$(recorded 'Re:')

# The menu bar, left with a title lit, takes Ctrl and the arrows for itself unless the window has them first.
close_a_menu
xdotool key ctrl+Right
# Not a new file alone: a refresh of the start may still be writing one.
await "the move" moved_from "$re"

# Esc ends a zoom box; the release that follows doesn't zoom.
close_a_menu
xdotool mousemove --window "$window" 230 150 keydown ctrl mousedown 1 keyup ctrl
xdotool key Escape
xdotool mouseup 1
before=$(file_id)
xdotool key F5
await "the refresh" changed_since "$before"
diff <(echo "$zoom") <(recorded 'Zoom:')

# An open menu keeps every key. Ctrl+Right opens the submenu under the first item, Ctrl+Left closes it again.
re=$(recorded 'Re:')
xdotool key alt+a plus equal KP_Add minus F5 ctrl+Right ctrl+Left Escape Escape
before=$(file_id)
xdotool key F5
await "the refresh" changed_since "$before"
diff <(echo "$zoom" && echo "$re") <(recorded 'Zoom:' && recorded 'Re:')

# "?" has no menu, but with the menus open the walk goes through it and on to the next menu, Ctrl or not, whichever way
# they were opened; the view stays where it was.
view_unchanged() {
    local before
    before=$(file_id)
    xdotool key F5
    await "the refresh" changed_since "$before"
    diff <(echo "$zoom" && echo "$re") <(recorded 'Zoom:' && recorded 'Re:')
}
xdotool key alt+s ctrl+Right ctrl+Right Escape Escape
view_unchanged
xdotool key alt+f ctrl+Left ctrl+Left Escape Escape
view_unchanged
open_special
xdotool key ctrl+Right Right Escape Escape
open_special
xdotool key Right Left Escape Escape
view_unchanged

# Return or Down on it shows the About box. Then the picture has the keyboard: F and E, which would be File and Exit
# if the menu bar kept it, do nothing.
show_about() {
    xdotool key "$@"
    await "the About box" about_boxes 1
    xdotool key Return
    await "the About box to close" about_boxes 0
    await "the main window" has_focus "Orvenzo 2"
    xdotool key f e
}
open_special
show_about Right Return
open_special
show_about ctrl+Right Down
show_about alt+s ctrl+Right Down
show_about alt+f Left Return
sleep 1
kill -0 "$program"

# A render that runs for long: the recovered view deep inside the set, with many iterations.
kill -KILL "$program"
wait "$program" 2>/dev/null || true
# The lines keep their carriage returns.
sed -i -e 's/^\(Re: \)[^\r]*/\1-0.1/' -e 's/^\(Im: \)[^\r]*/\10.1/' -e 's/^\(Zoom: \)[^\r]*/\11E5000/' \
    -e 's/^\(Iterations: \)[^\r]*/\110000000/' "$recovery"
killed_file=$(file_id)
start_program
await "the question" focus "Orvenzo"
xdotool key alt+y
await "the main window" focus "Orvenzo 2"

# Esc closes the menu, Esc leaves the menus, and only the third Esc stops the render, which rewrites the file. On "?",
# one Esc leaves them, from a menu opened by a click too.
window=$(find_window "Orvenzo 2")
xdotool key alt+a Escape Escape alt+s ctrl+Right Escape
open_special
xdotool key Right Escape
sleep 2
[[ $(file_id) == "$killed_file" ]]
xdotool key Escape
await "the stop" changed_since "$killed_file"

# Every way off "?", after every way onto it, ends the walk: the render goes on, the next Esc stops it, and F then E,
# which would be File and Exit in the menus, do nothing.
xmessage -title "Another window" -geometry +0+0 "Another window" &
await "the other window" find_window "Another window"
await "the main window" focus "Orvenzo 2"
walk_onto_question_mark() {
    if [[ $1 == click ]]; then
        open_special
        xdotool key Right
    else
        xdotool key $1
    fi
}
walk_off_question_mark() {
    case $1 in
        bar) xdotool mousemove --window "$window" 400 9 click 1 ;;
        leave) xdotool mousemove --window "$window" 400 9 sleep 0.1 mousemove --window "$window" 300 150 ;;
        # The program takes its window for inactive once no window of its own has had the keyboard for a moment.
        other)
            await "the other window" focus "Another window"
            sleep 1
            await "the main window" focus "Orvenzo 2"
            ;;
        *) xdotool key "$1" ;;
    esac
}
for onto in "alt+s Right" "alt+f Left" "alt+s ctrl+Right" "alt+a Right Right Right" click; do
    for off in alt Alt_R Escape bar leave other; do
        stopped=$(file_id)
        xdotool key F5
        walk_onto_question_mark "$onto"
        walk_off_question_mark "$off"
        sleep 0.5
        [[ $(file_id) == "$stopped" ]] || { echo "$onto, then $off stopped the render" >&2 && exit 1; }
        xdotool key Escape
        await "the stop after $onto, then $off" changed_since "$stopped"
        xdotool key f e
    done
done
kill -0 "$program"

# Ctrl+Left walks from the open Actions menu to File, whose Exit is E.
xdotool key alt+a ctrl+Left e
await "the end" test ! -e "$recovery"
wait "$program"
