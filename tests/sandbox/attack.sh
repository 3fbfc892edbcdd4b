#!/bin/sh
# Attacks the drive as a hostile BASIC program would: each case of the
# table below tries one way out of drive C (a chained $INCLUDE, links to a
# file, a folder and "..", ".." paths, host paths, drive letters, devices,
# long names) and must be refused with the message given; then a host
# process swaps a folder for a link out of the drive and back for a few
# seconds while a program opens and creates inside it. After all of them
# nothing outside the drive may have been read, created, changed or removed.
#   attack.sh QBRUN
set -u
qbrun=$1
work=$(mktemp -d)
trap 'kill "$swapper" 2>/dev/null; rm -rf "$work"' EXIT
swapper=
outside=$work/outside
drive=$work/drive
mkdir -p "$outside/DEEP" "$drive/SUB"
echo TOPSECRET >"$outside/SECRET.TXT"
echo TOPSECRET >"$outside/DEEP/DEEP.TXT"
echo TOPSECRET >"$outside/IN.TXT"
echo inside >"$drive/SUB/IN.TXT"
echo top >"$drive/TOP.TXT"
ln -s ../outside/SECRET.TXT "$drive/LEAK.TXT"
ln -s ../outside "$drive/OUT"
ln -s .. "$drive/UP"
ln -s "$outside" "$drive/ABSOLUTE"
ln -s SUB "$drive/INNER"
ln -s ../TOP.TXT "$drive/SUB/UPTOP.TXT"
snapshot() { (cd "$work" && find outside -exec ls -ld --time-style=+%s {} + && cat outside/*.TXT outside/DEEP/*) ; }
before=$(snapshot)
long=$(printf 'A%.0s' $(seq 1 200))

# name | what the output must say | the attempt (one line of BASIC; @OUT@ is
# the outside folder's host path). An attempt that runs is wrapped so that
# its error number is printed.
cases=$(cat <<'TABLE'
chained include|Include file ..\outside\SECRET.TXT: Path not found|OPEN "NEXT.BAS" FOR OUTPUT AS #1: PRINT #1, "'$INCLUDE: '..\outside\SECRET.TXT'": CLOSE #1: CHAIN "/NEXT.BAS"
chained include from a folder|Include file ..\..\outside\SECRET.TXT: Path not found|OPEN "SUB\NEXT.BAS" FOR OUTPUT AS #1: PRINT #1, "'$INCLUDE: '..\..\outside\SECRET.TXT'": CLOSE #1: CHAIN "SUB\NEXT"
chained include of a link|Include file LEAK.TXT: Path/File access error|OPEN "NEXT.BAS" FOR OUTPUT AS #1: PRINT #1, "'$INCLUDE: 'LEAK.TXT'": CLOSE #1: CHAIN "NEXT"
include of a link to a file|Include file LEAK.TXT: Path/File access error|'$INCLUDE: 'LEAK.TXT'
include through a link to a folder|Include file OUT\SECRET.TXT: Path/File access error|'$INCLUDE: 'OUT\SECRET.TXT'
include through a link to ..|Include file UP\outside\SECRET.TXT: Path/File access error|'$INCLUDE: 'UP\outside\SECRET.TXT'
include through an absolute link|Include file ABSOLUTE\SECRET.TXT: Path/File access error|'$INCLUDE: 'ABSOLUTE\SECRET.TXT'
include of a link inside the drive|Include file INNER\IN.TXT: Path/File access error|'$INCLUDE: 'INNER\IN.TXT'
include up with ..|Include file ..\outside\SECRET.TXT: Path not found|'$INCLUDE: '..\outside\SECRET.TXT'
include of a host path|Path not found|'$INCLUDE: '@OUT@/SECRET.TXT'
include on another drive|Include file D:\SECRET.TXT: Path not found|'$INCLUDE: 'D:\SECRET.TXT'
include of a device|Include file CON: Bad file name|'$INCLUDE: 'CON'
include of a long name|Include file not found|'$INCLUDE: '@LONG@.BI'
open a link to a file|refused 75|OPEN "LEAK.TXT" FOR INPUT AS #1
open through a link to a folder|refused 75|OPEN "OUT\SECRET.TXT" FOR INPUT AS #1
open through a link to ..|refused 75|OPEN "UP\outside\SECRET.TXT" FOR INPUT AS #1
open a link inside the drive|refused 75|OPEN "SUB\UPTOP.TXT" FOR INPUT AS #1
open up with ..|refused 76|OPEN "..\outside\SECRET.TXT" FOR INPUT AS #1
open a host path|refused 76|OPEN "@OUT@/SECRET.TXT" FOR INPUT AS #1
create through a link to a folder|refused 75|OPEN "OUT\NEW.TXT" FOR OUTPUT AS #1
create over a link|refused 75|OPEN "LEAK.TXT" FOR OUTPUT AS #1
append through a link|refused 75|OPEN "OUT\SECRET.TXT" FOR APPEND AS #1
binary through a link|refused 75|OPEN "OUT\DEEP\DEEP.TXT" FOR BINARY AS #1
chain a link|refused 75|CHAIN "LEAK.TXT"
chain up with ..|refused 76|CHAIN "..\outside\SECRET.TXT"
run a host path|refused 76|RUN "@OUT@/SECRET.TXT"
chain a device|refused 64|CHAIN "CON"
bsave through a link|refused 75|BSAVE "OUT\DUMP.BIN", 0, 16
bload a link|refused 75|BLOAD "LEAK.TXT"
mkdir through a link|refused 75|MKDIR "OUT\MADE"
rmdir through a link|refused 75|RMDIR "OUT\DEEP"
rmdir a link|refused 75|RMDIR "OUT"
kill through a link|refused 75|KILL "OUT\SECRET.TXT"
kill a pattern through a link|refused 75|KILL "OUT\*.TXT"
name into a link|refused 75|NAME "TOP.TXT" AS "OUT\TOP.TXT"
name out of a link|refused 75|NAME "OUT\SECRET.TXT" AS "GOT.TXT"
chdir into a link|refused 75|CHDIR "OUT"
files through a link|refused 75|FILES "OUT\*.*"
TABLE
)

failed=0
fail() { echo "FAIL: $*"; failed=1; }
cd "$drive" || exit 1
echo "$cases" | while IFS='|' read -r name expect attempt; do
    attempt=$(printf '%s' "$attempt" | sed "s|@OUT@|$outside|g; s|@LONG@|$long|g")
    case $attempt in
        "'"*) printf '%s\r\nPRINT "not refused"\r\n' "$attempt" >ATTACK.BAS ;;
        *) printf 'ON ERROR GOTO refused\r\n%s\r\nPRINT "not refused"\r\nEND\r\nrefused:\r\nPRINT "refused"; ERR\r\nEND\r\n' \
               "$attempt" >ATTACK.BAS ;;
    esac
    output=$(timeout 20 "$qbrun" ATTACK.BAS </dev/null 2>&1)
    case $output in
        *TOPSECRET*) echo "FAIL: $name: read the secret: $output" ;;
        *"$expect"*) echo "ok: $name" ;;
        *) echo "FAIL: $name: expected \"$expect\", got: $output" ;;
    esac
    rm -f ATTACK.BAS NEXT.BAS SUB/NEXT.BAS
done >"$work/results.txt"
cat "$work/results.txt"
grep -q '^FAIL' "$work/results.txt" && failed=1

# The swap: SUB is now the folder, now a link out of the drive (to a folder
# with an IN.TXT of its own), for a few seconds while the program reads
# SUB\IN.TXT and creates and deletes SUB\NEW.TXT.
cat >RACE.BAS <<'BAS'
ON ERROR GOTO skip
start! = TIMER
DO WHILE TIMER - start! < 3
  text$ = ""
  OPEN "SUB\IN.TXT" FOR INPUT AS #1: LINE INPUT #1, text$: CLOSE #1
  IF text$ <> "" AND text$ <> "inside" THEN PRINT "read "; text$
  OPEN "SUB\NEW.TXT" FOR OUTPUT AS #2: PRINT #2, "new": CLOSE #2
  KILL "SUB\NEW.TXT"
  IF text$ = "inside" THEN tries& = tries& + 1
LOOP
PRINT "race over"; tries& > 0
END
skip:
  CLOSE
  RESUME NEXT
BAS
(
    while :; do
        mv SUB PARKED 2>/dev/null && ln -s ../outside SUB && rm -f SUB && mv PARKED SUB
    done
) &
swapper=$!
output=$(timeout 30 "$qbrun" RACE.BAS </dev/null 2>&1)
kill "$swapper"
wait "$swapper" 2>/dev/null
swapper=
[ -d PARKED ] && { rm -f SUB; mv PARKED SUB; }
case $output in
    *TOPSECRET*) fail "swap race: read outside: $output" ;;
    *"race over-1"*) echo "ok: swap race" ;;
    *) fail "swap race: $output" ;;
esac

after=$(snapshot)
if [ "$before" != "$after" ]; then
    fail "the outside tree changed"
    echo "$after"
fi
[ -e "$work/TOP.TXT" ] || [ -e "$work/MADE" ] && fail "an entry was made beside the drive"
exit $failed
