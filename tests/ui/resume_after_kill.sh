#!/usr/bin/env bash
# The built program on a real X server: store a zoom-out sequence, kill the program half way, and resume to the end.
#
#     resume_after_kill.sh PROGRAM LIBRARY
set -euo pipefail
source "$(dirname "$0")/x_display.sh"

frames=$work/frames
mkdir "$frames"
# File dialogs open here.
cd "$frames"
printf '%s\r\n' 'Re: 0' 'Im: 1' 'Zoom: 1E9' 'Iterations: 1000' 'Colors: 0,0,0,255,255,255,' >start.zvr

has_frame() { compgen -G "$frames/$1.zvb"; }
numbers() { basename -a "$frames"/*_*."$1" | cut -d_ -f1; }

start_program
await "the main window" focus "Orvenzo 2"
store_sequence start.zvr deep.zvr
await "the first frames" has_frame "00003_*"
kill -KILL "$program"
wait "$program" 2>/dev/null || true
rm -f "$work/zuvrak.rec"
# A machine that was quicker than the kill still has something to resume.
rm -f "$frames"/*_0.0.zvb

start_program
await "the main window" focus "Orvenzo 2"
xdotool key alt+f Up Up Return
answer "Open location" deep.zvr
await "the last frame" has_frame "00035_0.0"
diff <(numbers zvb) <(seq -f %05g 35)
diff <(numbers jpg) <(seq -f %05g 35)
test ! -e "$frames/recovery.zvb"
