#!/bin/sh
# A FIFO (or a folder) where qbrun writes a file of its own — the screen
# dump, the sound file, the printer and COM1 files — never makes it wait:
# each is refused before the program runs, with a message and status 2.
#   outputs.sh QBRUN
set -u
qbrun=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkfifo PIPE
mkdir FOLDER
printf 'PRINT "the program ran"\r\n' >RAN.BAS
failed=0
# variable=value | what the message says
while IFS='|' read -r setting expect; do
    output=$(env "$setting" timeout 20 "$qbrun" RAN.BAS </dev/null 2>&1)
    status=$?
    case $status:$output in
        *"the program ran"*) echo "FAIL: $setting: the program ran: $output"; failed=1 ;;
        2:*"$expect"*) echo "ok: $setting" ;;
        *) echo "FAIL: $setting: status $status: $output"; failed=1 ;;
    esac
done <<'TABLE'
QBKIT_SCREEN=PIPE|QBKIT_SCREEN: cannot write the screen dump PIPE: it is a FIFO that nothing reads
QBKIT_WAV=PIPE|QBKIT_WAV: cannot write the sound file PIPE: it is a FIFO that nothing reads
QBKIT_PC=printer=PIPE|QBKIT_PC: cannot write the printer file PIPE: it is a FIFO that nothing reads
QBKIT_PC=com1=PIPE|QBKIT_PC: cannot write the COM1 file PIPE: it is a FIFO that nothing reads
QBKIT_PC=com2=PIPE|QBKIT_PC: cannot write the COM2 file PIPE: it is a FIFO that nothing reads
QBKIT_SCREEN=FOLDER|QBKIT_SCREEN: cannot write the screen dump FOLDER: Is a directory
TABLE
exit $failed
