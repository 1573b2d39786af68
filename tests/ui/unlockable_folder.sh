#!/usr/bin/env bash
# Two built programs on a real X server, each with its own home, and a folder that can't be locked. Where the lock's
# name is a folder or a link, both refuse to store or resume there, and neither the folder nor what a link leads to
# changes. On a file system without locks, each asks, and stores there only when the user says so.
#
#     unlockable_folder.sh PROGRAM LIBRARY NO_LOCKS
set -euo pipefail
source "$(dirname "$0")/x_display.sh"

frames=$work/frames
outside=$work/outside
other=$work/other
mkdir "$frames" "$outside" "$other"
cp "$1" "$2" "$other"
printf '%s\r\n' 'Re: -0.75' 'Im: 0.1' 'Zoom: 1' 'Iterations: 1000' 'Colors: 0,0,0,255,255,255,' >"$frames/light.zvr"
# A first frame that takes minutes.
printf '%s\r\n' 'Re: -0.1' 'Im: 0.1' 'Zoom: 1E5000' 'Iterations: 10000000' 'Colors: 0,0,0,255,255,255,' >"$frames/deep.zvr"
echo "someone's file" >"$outside/file"

# File dialogs open here.
cd "$frames"
# contents_of_all [FIND_OPTION...]: names, kinds, link targets, inodes, times and bytes; a file saved anew is another file.
contents_of_all() {
    find "$frames" "$outside" "$@" -printf '%P %y %l %i %T@\n' | sort
    find "$frames" "$outside" -type f -exec sha256sum {} + | sort
}
contents() { contents_of_all; }
changed() { [[ $(contents) != "$before" ]]; }

# Windows of one title are told apart by their ids.
is_focused() { xdotool windowactivate "$1" && [[ $(xdotool getwindowfocus) == "$1" ]]; }
window_of() {
    local window
    until window=$(find_window "Orvenzo 2"); do sleep 0.1; done
    echo "$window"
}
# show WINDOW LOCATION: the program of that window opens the location.
show() {
    await "the window" is_focused "$1"
    open_location "$2"
}
# store_into WINDOW ANSWER...: asks the program of that window to store a sequence here, with its location saved nowhere,
# and confirms the dialogs with those titles that follow.
store_into() {
    await "the window" is_focused "$1"
    store_unsaved "${@:2}"
}
# resume_from WINDOW ANSWER...: the same for a resume of deep.zvr.
resume_from() {
    await "the window" is_focused "$1"
    xdotool key alt+f Up Up Return
    answer "Open location" deep.zvr
    for title in "${@:2}"; do answer "$title"; done
}
# refuse TITLE: the question with that title is answered No.
refuse() {
    await "the dialog $1" has_focus "$1"
    xdotool key Escape
}
back_at() { await "the window again" is_focused "$1"; }

# start_second [ENVIRONMENT...]: the same program with a home of its own.
start_second() {
    env "$@" XDG_CONFIG_HOME="$other" XDG_CACHE_HOME="$other" XDG_STATE_HOME="$other" XDG_RUNTIME_DIR="$other" \
        "$other/zuvrak" &
    second=$!
}
# Each window gets a title of its own before the next one starts.
start_both() {
    start_program
    first_window=$(window_of)
    show "$first_window" "$1"
    start_second "${@:2}"
    second_window=$(window_of)
    show "$second_window" light.zvr
}

start_both light.zvr
for lock in folder "link to nothing" "link to a file"; do
    case $lock in
        folder) mkdir .zuvrak.lock ;;
        "link to nothing") ln -s "$outside/missing" .zuvrak.lock ;;
        "link to a file") ln -s "$outside/file" .zuvrak.lock ;;
    esac
    before=$(contents)
    for window in "$first_window" "$second_window"; do
        store_into "$window" Error
        back_at "$window"
        resume_from "$window" Error
        back_at "$window"
    done
    test "$(contents)" == "$before"
    rm -r .zuvrak.lock
done
kill "$program" "$second"
wait "$program" "$second" 2>/dev/null || true
rm -f "$work/zuvrak.rec" "$other/zuvrak.rec"

# Now this folder's file system offers no locks. The first program stores a sequence there, as its user says.
preload=(LD_PRELOAD="$3" NO_LOCKS_IN="$frames" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
start_program() {
    env "${preload[@]}" "$work/zuvrak" &
    program=$!
}
start_both deep.zvr "${preload[@]}"
store_into "$first_window" "No file locks" Orvenzo
await "the recovery map" test -e recovery.zvb
test ! -e .zuvrak.lock
trap 'kill -KILL "$program" 2>/dev/null || true; finish' EXIT
kill -STOP "$program"
# A lock file is made and removed again to find out that it can't be locked.
contents() { contents_of_all -mindepth 1; }
before=$(contents)

store_into "$second_window"
refuse "No file locks"
back_at "$second_window"
resume_from "$second_window"
refuse "No file locks"
back_at "$second_window"
test "$(contents)" == "$before"

# The user's say is enough.
store_into "$second_window" "No file locks" Orvenzo
await "the second program's recovery map" changed
kill -KILL "$program"
kill "$second"
