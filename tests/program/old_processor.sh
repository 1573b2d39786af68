#!/usr/bin/env bash
# A location has the same iteration counts on an emulated processor without AVX as on this one.
#
#     old_processor.sh RENDER_LOCATION FILE.zvr [SWITCH...]
set -euo pipefail

width=64 height=36
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# With several workers, whether a pixel is guessed or computed depends on which of its neighbours are finished first.
processor=$(cut -d' ' -f39 /proc/self/stat)
taskset -c "$processor" "$1" "$2" $width $height "$work/native.zvb" "${@:3}"
taskset -c "$processor" qemu-x86_64 -cpu Nehalem "$1" "$2" $width $height "$work/old.zvb" "${@:3}"

# The header and the counts. The fractions after them rest on the C library's logarithm, which varies by processor.
cmp --bytes=$((11 + 4 * width * height)) "$work/native.zvb" "$work/old.zvb"
