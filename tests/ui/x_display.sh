# Sourced by the tests of the built program, whose arguments are PROGRAM and LIBRARY. Gives them a folder $work, an X
# server with a window manager, and the means to wait for what the program does.

work=$(mktemp -d)
finish() {
    kill $(jobs -p) 2>/dev/null || true
    wait
    rm -rf "$work"
}
trap finish EXIT

# A copy, because the recovery file lies beside the program.
cp "$1" "$2" "$work"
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

start_program() {
    "$work/zuvrak" &
    program=$!
}

# answer TITLE [TEXT]: types into the dialog and confirms it. A bare name is safer to type than a path, which file
# dialogs complete meanwhile.
answer() {
    await "the dialog $1" has_focus "$1"
    if (($# > 1)); then xdotool key ctrl+a type -- "$2"; fi
    xdotool key Return
}

# open_location LOCATION: the window with the keyboard opens the location of the working directory.
open_location() {
    xdotool key ctrl+o
    answer "Open Location Parameters" "$1"
    await "the location" has_focus "Orvenzo 2 - $PWD/$1"
}

# store_sequence LOCATION SAVED: opens the location of the working directory and stores a zoom-out sequence of it there,
# at zoom size 2 and 320 pixels wide, with pictures, saving the location as SAVED first.
store_sequence() {
    open_location "$1"
    xdotool key ctrl+2 ctrl+q
    answer "Save Location Parameters" "$2"
    answer "Jpeg properties" 320
    answer "Folder:"
    answer "Orvenzo"
}

# store_unsaved ANSWER...: the window with the keyboard stores a zoom-out sequence of the location it has opened into
# the location's folder, at zoom size 2 and 320 pixels wide, with its location saved nowhere; the folder chooser then
# starts at that folder, and no path is typed, for file dialogs complete a path meanwhile. The dialogs with those
# titles that follow are confirmed.
store_unsaved() {
    xdotool key ctrl+2 ctrl+q
    await "the save dialog" has_focus "Save Location Parameters"
    xdotool key Escape
    answer "Jpeg properties" 320
    answer "Folder:"
    for title in "$@"; do answer "$title"; done
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
await "the X server" grep '[0-9]' "$work/display"
DISPLAY=:$(<"$work/display")
export DISPLAY
openbox --sm-disable --startup "touch $work/managed" >/dev/null 2>&1 &
await "the window manager" test -f "$work/managed"
