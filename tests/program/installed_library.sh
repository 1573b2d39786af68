#!/usr/bin/env bash
# The installed program loads the library that was installed with it, and never one from the working directory.
#
#     installed_library.sh CMAKE BUILD_FOLDER
set -euo pipefail

work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work XDG_CACHE_HOME=$work XDG_STATE_HOME=$work XDG_RUNTIME_DIR=$work
export QT_QPA_PLATFORM=offscreen

DESTDIR= "$1" --install "$2" --prefix "$work/prefix"
mv "$work/prefix" "$work/moved here"
installed=$(find "$work/moved here" -name zuvrak)
library=$(find "$work/moved here" -name libxprec.so)

mkdir "$work/downloads"
cd "$work/downloads"
cp "$library" .

# expect_loaded LIBRARY COMMAND...: the library is bound before the window system is.
expect_loaded() {
    "${@:2}" &
    local program=$! loaded
    until grep -q libqoffscreen "/proc/$program/maps"; do
        kill -0 $program
        sleep 0.1
    done
    loaded=$(grep -o '/.*/libxprec\.so$' "/proc/$program/maps" | sort -u || true)
    kill -KILL $program
    wait $program 2>/dev/null || true
    diff <(echo "$1") <(echo "$loaded")
}

expect_loaded "$library" "$installed"
expect_loaded "$library" env LD_LIBRARY_PATH=: "$installed"

rm "$library"
cp "$2/bin/zuvrak" "$work/as built"
expect_loaded "" "$installed"
expect_loaded "" env LD_LIBRARY_PATH=: "$installed"

# Nor does any other library come from there, even before the program is installed.
echo "no library" >libQt6Core.so.6
expect_loaded "" "$work/as built"
