#!/usr/bin/env bash
# Two built programs on a real X server, each with its own home: while one stores a zoom-out sequence into a folder,
# the other refuses to store or resume there and leaves the folder as it is; once the first is killed, it resumes.
#
#     two_programs_one_folder.sh PROGRAM LIBRARY
set -euo pipefail
source "$(dirname "$0")/x_display.sh"

frames=$work/frames
other=$work/other
mkdir "$frames" "$other"
cp "$1" "$2" "$other"
# A first frame that takes minutes.
printf '%s\r\n' 'Re: -0.1' 'Im: 0.1' 'Zoom: 1E5000' 'Iterations: 10000000' 'Colors: 0,0,0,255,255,255,' >"$frames/start.zvr"

# File dialogs open here.
cd "$frames"
# Names, files and bytes: a file saved anew is another file, even with the same bytes.
contents() (
    cd "$frames"
    find . -type f -printf '%P %i %T@\n' | sort
    find . -type f -exec sha256sum {} + | sort
)
changed() { [[ $(contents) != "$before" ]]; }
resume() {
    xdotool key alt+f Up Up Return
    answer "Open location" deep.zvr
}

start_program
first=$program
await "the first window" focus "Orvenzo 2"
store_sequence start.zvr deep.zvr
await "the recovery map" test -e recovery.zvb
# Still storing, but not in the middle of a save. Stopped, it would outlast a failure's end, which only asks to end.
trap 'kill -KILL "$first" 2>/dev/null || true; finish' EXIT
kill -STOP "$first"
before=$(contents)

# The same start, but its location saved nowhere.
XDG_CONFIG_HOME=$other XDG_CACHE_HOME=$other XDG_STATE_HOME=$other XDG_RUNTIME_DIR=$other "$other/zuvrak" &
second=$!
await "the second window" focus "Orvenzo 2"
open_location start.zvr
store_unsaved "Error"
await "the second window" has_focus "Orvenzo 2 - $frames/start.zvr"
resume
answer "Error"
await "the second window" has_focus "Orvenzo 2 - $frames/start.zvr"
test "$(contents)" == "$before"

kill -KILL "$first"
wait "$first" 2>/dev/null || true
resume
answer "Orvenzo"
await "the second program's recovery map" changed
kill "$second"
