#!/usr/bin/env bash
# A library cut short beside the programs is passed over like a missing one: both start, and the renderer gives the
# counts of the path that needs no library.
#
#     damaged_library.sh ZUVRAK RENDER_LOCATION LIBRARY FILE.zvr
set -euo pipefail

work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work XDG_CACHE_HOME=$work XDG_STATE_HOME=$work XDG_RUNTIME_DIR=$work
export QT_QPA_PLATFORM=offscreen

# Nothing in the programs' search path holds another copy.
mkdir "$work/bin"
cp "$1" "$2" "$work/bin"
zuvrak=$work/bin/$(basename "$1")
render_location=$work/bin/$(basename "$2")

width=64 height=36
# With several workers, whether a pixel is guessed or computed depends on which of its neighbours are finished first.
processor=$(cut -d' ' -f39 /proc/self/stat)
taskset -c "$processor" "$2" "$4" $width $height "$work/floatexp.zvb" --floatexp >/dev/null

size=$(stat -c %s "$3")
for length in 10000 $((size / 2)) $((size - 1)); do
    head -c $length "$3" >"$work/bin/libxprec.so"

    taskset -c "$processor" "$render_location" "$4" $width $height "$work/cut.zvb" >/dev/null
    cmp --bytes=$((11 + 4 * width * height)) "$work/floatexp.zvb" "$work/cut.zvb"

    # The library is bound before the window system is loaded.
    "$zuvrak" &
    program=$!
    until grep -q libqoffscreen "/proc/$program/maps"; do
        kill -0 $program
        sleep 0.1
    done
    sleep 1
    kill -0 $program
    if grep -q libxprec "/proc/$program/maps"; then
        echo "The library cut to $length bytes was loaded" >&2
        exit 1
    fi
    kill -KILL $program
    wait $program 2>/dev/null || true
done
