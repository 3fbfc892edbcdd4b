#!/bin/sh
# Renders a manual page with man -l and checks that it names every QBKIT_
# variable and every QBKIT_PC setting the program's --help lists.
#   man_test.sh PAGE PROGRAM
set -u
page=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -l "$page" </dev/null >"$work/text" 2>"$work/errors"; then
    echo "man -l $page failed:" && cat "$work/errors" && exit 1
fi
if [ -s "$work/errors" ]; then
    echo "man -l $page warned:" && cat "$work/errors" && exit 1
fi
# The rendered text without its bold and underline overstrikes.
sed 's/.\x08//g' "$work/text" >"$work/plain"
"$program" --help </dev/null >"$work/help"
failed=0
for name in $(grep -o 'QBKIT_[A-Z]*' "$work/help" | sort -u) \
            $(sed -n 's/^        \([a-z0-9]*\)=.*/\1=/p' "$work/help"); do
    if ! grep -q -- "$name" "$work/plain"; then
        echo "$page does not name $name" && failed=1
    fi
done
[ "$(sed -n 's/^        \([a-z0-9]*\)=.*/\1/p' "$work/help" | wc -l)" -ge 15 ] || {
    echo "$program --help lists fewer than 15 QBKIT_PC settings" && failed=1
}
exit $failed
