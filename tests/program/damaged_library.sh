#!/usr/bin/env bash
# A damaged library is passed over like a missing one, whether it is cut short, damaged inside a file of full size or
# built with loops that count wrongly, beside the built program or the installed one: the program starts, warns after
# its first render that the library is missing, and goes on; the renderer gives the counts of the path that needs no
# library.
#
#     damaged_library.sh ZUVRAK RENDER_LOCATION LIBRARY FILE.zvr CMAKE BUILD_FOLDER COUNTS_ONE_MORE WRONG_FORMULA MISREADS
#
# The last three wrap the library's loops, and take their flaw from the environment.
set -euo pipefail
render_location=$2 library=$3 location=$4 cmake=$5 build=$6 counts_one_more=$7 wrong_formula=$8 misreads=$9
# Nothing in the programs' search path holds another copy of the library.
source "$(dirname "$0")/../ui/x_display.sh" "$1" "$library"
cp "$render_location" "$work"
render_location=$work/$(basename "$render_location")

# The place in the file of an export's first instruction.
code_of() {
    local address
    address=0x$(nm --dynamic --defined-only "$library" | awk -v name="$1" '$3 == name { print $1 }')
    readelf --program-headers --wide "$library" | while read -r type offset start _ size _; do
        if [[ $type == LOAD ]] && ((address >= start && address < start + size)); then
            echo $((address - start + offset))
        fi
    done
}

# overwrite FILE OFFSET: writes what comes in over the file from that offset on.
overwrite() {
    dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# The end of the last loaded segment in the file. Debugging information may follow.
loaded_end() {
    readelf --program-headers --wide "$library" | while read -r type offset _ _ size _; do
        if [[ $type == LOAD ]]; then echo $((offset + size)); fi
    done | sort -n | tail -1
}

# damage HOW FILE: a copy of the library, damaged.
damage() {
    local size middle
    size=$(stat -c %s "$library")
    unset ONE_MORE_POWERS WRONG_FORMULA MISREAD
    case $1 in
    cut-*) head -c "${1#cut-}" "$library" >"$2" ;;
    zeros-from-the-middle)
        cp "$library" "$2"
        middle=$(($(loaded_end) / 2))
        head -c $((size - middle)) /dev/zero | overwrite "$2" $middle
        ;;
    dynamic-section)
        cp "$library" "$2"
        read -r _ offset _ _ size _ < <(readelf --program-headers --wide "$library" | grep -w DYNAMIC)
        head -c $((size)) /dev/zero | tr '\0' '\377' | overwrite "$2" $((offset))
        ;;
    code)
        # An undefined instruction where the 80-bit loop of power 2 begins.
        cp "$library" "$2"
        printf '\017\013' | overwrite "$2" "$(code_of Perturbation4)"
        ;;
    one-more-above-five)
        # Each pixel that escapes counts a step more in the loops of the powers above 5.
        cp "$counts_one_more" "$2"
        export ONE_MORE_POWERS="6 7 8 9 10 11"
        ;;
    wrong-formula)
        # The formula of type 27 is iterated as that of type 28.
        cp "$wrong_formula" "$2"
        export WRONG_FORMULA="27 2"
        ;;
    misreads-*)
        # Every loop misreads one thing that renders hand it: the glitch thresholds, a start past 0, a bailout above
        # 4, the factor a = 1 or the weights.
        cp "$misreads" "$2"
        export MISREAD=${1#misreads-}
        ;;
    esac
}

# expect_warned PROGRAM: it starts without the library, warns after its first render, and ends when asked to.
expect_warned() {
    "$1" &
    program=$!
    await "the warning about the library" focus "Missing file"
    if grep -q libxprec "/proc/$program/maps"; then
        echo "$1 loaded the damaged library" >&2
        exit 1
    fi
    xdotool key Return
    await "the main window" focus "Orvenzo 2"
    xdotool key alt+f e
    wait $program
}

width=64 height=36
# With several workers, whether a pixel is guessed or computed depends on which of its neighbours are finished first.
processor=$(cut -d' ' -f39 /proc/self/stat)
taskset -c "$processor" "$render_location" "$location" $width $height "$work/floatexp.zvb" --floatexp >/dev/null

size=$(stat -c %s "$library")
for how in cut-10000 cut-$((size / 2)) cut-$((size - 1)) zeros-from-the-middle dynamic-section code one-more-above-five \
    wrong-formula misreads-{glitch,start,bailout,factor,weights}; do
    damage $how "$work/libxprec.so"
    taskset -c "$processor" "$render_location" "$location" $width $height "$work/damaged.zvb" >/dev/null
    cmp --bytes=$((11 + 4 * width * height)) "$work/floatexp.zvb" "$work/damaged.zvb"
    expect_warned "$work/zuvrak"
done

DESTDIR= "$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
damage zeros-from-the-middle "$(find "$work/prefix" -name libxprec.so)"
expect_warned "$(find "$work/prefix" -name zuvrak)"
