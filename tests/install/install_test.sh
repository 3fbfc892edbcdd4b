#!/bin/sh
# Installs the build into a temporary prefix, checks that every part is
# where a Unix user looks for it, and runs examples/FORM.BAS with the
# installed qbrun from a script: the form it saves is the one typed.
#   install_test.sh CMAKE BUILD
set -u
cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/log" 2>&1; then
    cat "$work/log" && exit 1
fi
failed=0
for file in bin/qbrun bin/sidix bin/nestview \
            share/man/man1/qbrun.1 share/man/man1/sidix.1 share/man/man1/nestview.1 \
            share/qbkit/include/CORELIB.BI share/qbkit/include/FORMLIB.BI \
            share/qbkit/include/ERRLIB.BI share/qbkit/include/DAYLIB.BI \
            share/doc/qbkit/examples/FORM.BAS share/doc/qbkit/examples/PROGRAM.BAS \
            share/doc/qbkit/docs/corelib.md share/doc/qbkit/docs/calls.md share/doc/qbkit/README.md; do
    [ -f "$prefix/$file" ] || { echo "not installed: $file" && failed=1; }
done
[ -x "$prefix/bin/qbrun" ] || { echo "bin/qbrun is not executable" && failed=1; }
# The installed include files are the ones qbrun carries.
mkdir "$work/run" && cd "$work/run" || exit 1
printf "'\$INCLUDE: 'CORELIB.BI'\ns\$ = \"olleh\": REVERSE s\$: PRINT s\$\n" >REV.BAS
[ "$("$prefix/bin/qbrun" -l corelib REV.BAS </dev/null)" = "hello" ] || {
    echo "the installed qbrun does not find CORELIB.BI" && failed=1
}
printf 'Ada Lovelace\r5551234\r12.5\r03/15/2026\r\033[21~n' >keys.txt
QBKIT_CLOCK=2026-03-15T10:30:00 "$prefix/bin/qbrun" -l formlib -l daylib \
    "$prefix/share/doc/qbkit/examples/FORM.BAS" <keys.txt >out.txt 2>&1 || {
    echo "FORM.BAS failed:" && tail -5 out.txt && failed=1
}
printf 'Ada Lovelace                   555-1234 $12.50        03/15/2026\r\n' >expected.dat
cmp -s expected.dat FORM.DAT || { echo "FORM.DAT is not the form typed:" && cat -A FORM.DAT; failed=1; }
exit $failed
