#!/bin/sh
# scripts/check-layers passes on the tree and fails on planted includes
# against the layers: the frontend reaching the run time, the platform
# reaching a library, one library reaching another, and a source in a
# folder the layer table does not name.   Usage: layers_check.sh SOURCE_DIR
set -u
exec </dev/null
source_dir=$1
check=$source_dir/scripts/check-layers
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$check" "$source_dir" || fail "the tree breaks its own layers"

# plant FILE LINE: a tree of the layer table and FILE holding LINE, which
# the check must refuse, naming FILE.
plant() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/docs" "$work/tree/$(dirname "$1")"
    cp "$source_dir/docs/architecture.md" "$work/tree/docs/"
    printf '%s\n' "$2" >"$work/tree/$1"
    if out=$("$check" "$work/tree"); then
        fail "$1 with '$2' passed"
    else
        echo "$out" | grep -q "^$1" || fail "$1 with '$2': the message does not name it: $out"
    fi
}
plant frontend/terminal.cpp '#include "host/host.h"'
plant platform/pc.cpp '#include "corelib/corelib.h"'
plant corelib/strings.cpp '#include "formlib/formlib.h"'
plant host/console.cpp '#include "session/session.h"'
plant newfolder/thing.cpp '#include "platform/pc.h"'

# And what the layers allow passes.
rm -rf "$work/tree"
mkdir -p "$work/tree/docs" "$work/tree/session"
cp "$source_dir/docs/architecture.md" "$work/tree/docs/"
printf '#include "host/host.h"\n#include "frontend/stream.h"\n' >"$work/tree/session/session.cpp"
"$check" "$work/tree" || fail "session including host and frontend was refused"
[ "$failures" -eq 0 ]
