#!/bin/sh
# Builds the Debian package with cpack and checks what it holds: the
# programs, the manual pages and the examples, and dependencies on the
# Debian packages of the libraries the programs link or load.
#   deb_test.sh BUILD
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg") >"$work/log" 2>&1; then
    cat "$work/log" && exit 1
fi
deb=$(ls "$work"/pkg/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "no .deb made:" && cat "$work/log" && exit 1; }
dpkg-deb -c "$deb" >"$work/contents"
failed=0
for file in ./usr/bin/qbrun ./usr/bin/sidix ./usr/bin/nestview \
            ./usr/share/man/man1/qbrun.1 ./usr/share/man/man1/sidix.1 ./usr/share/man/man1/nestview.1 \
            ./usr/share/doc/qbkit/examples/FORM.BAS ./usr/share/qbkit/include/CORELIB.BI; do
    grep -q " $file\$" "$work/contents" || { echo "$deb lacks $file" && failed=1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
# Each shared library qbrun names as needed, by the package that holds it
# (under /usr too, where /lib is a link to it).
for library in $(readelf -d "$build/bin/qbrun" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$build/bin/qbrun" | sed -n "s|^[[:space:]]*$library => \([^ ]*\).*|\1|p")
    [ -n "$path" ] || continue
    package=$( (dpkg -S "$path" || dpkg -S "/usr$path") 2>/dev/null | sed -n '1s/:.*//p')
    [ -n "$package" ] || { echo "no package holds $path" && failed=1 && continue; }
    printf '%s\n' "$depends" | grep -q "$package" || {
        echo "Depends ($depends) lacks $package, which holds $library" && failed=1
    }
done
# libchafa and libpng, which the programs load when they first draw or write
# a picture, by their packages too.
for library in libchafa.so libpng16.so; do
    path=$(ldconfig -p | sed -n "s/.*$library\.[0-9]* .*=> //p" | head -n 1)
    package=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | sed -n '1s/:.*//p')
    printf '%s\n' "$depends" | grep -q "${package:-no package holds $library}" || {
        echo "Depends ($depends) lacks ${package:-the package of $library}" && failed=1
    }
done
exit $failed
