' SHELL runs DOS's built-in commands on the drive, never a host program.
' Each case is a command line and a file to show afterwards (its lines, or
' that it is not there); drive D is the folder INNER inside drive C. A
' DIR listing's dates, times and free space are the host's: shown by form.
DATA "ECHO hello > HELLO.TXT", "HELLO.TXT"
DATA "ECHO again>>HELLO.TXT", "HELLO.TXT"
DATA "MD SUB", ""
DATA "COPY HELLO.TXT SUB", "SUB\HELLO.TXT"
DATA "REN HELLO.TXT HI.TXT", "HELLO.TXT"
DATA "COPY HI.TXT+SUB\HELLO.TXT BOTH.TXT", "BOTH.TXT"
DATA "DEL SUB\HELLO.TXT", "SUB\HELLO.TXT"
DATA "RD SUB", ""
DATA "TYPE HI.TXT", ""
DATA "DIR HI.TXT > LIST.TXT", "LIST.TXT"
DATA "ls", ""
DATA "ls -l > LS.TXT", "LS.TXT"
DATA "PROGRAM.BAS", ""
DATA "ECHO x > ..\X.TXT", ""
DATA "ECHO x > D:..\X.TXT", "X.TXT"
DATA "ECHO inside > D:IN.TXT", "D:IN.TXT"
DATA "VER", ""
DATA "DATE", ""
DATA "CD", ""
DATA "", ""
DATA "*", ""
ON ERROR GOTO missing
DO
  READ line$, shown$
  IF line$ = "*" THEN EXIT DO
  PRINT "--- SHELL "; CHR$(34); line$; CHR$(34)
  SHELL line$
  IF shown$ <> "" THEN
    opened = -1
    OPEN shown$ FOR INPUT AS #1
    IF opened THEN
      DO WHILE NOT EOF(1)
        LINE INPUT #1, l$
        IF LEN(l$) = 39 AND MID$(l$, 26, 1) = "-" THEN l$ = LEFT$(l$, 23) + "mm-dd-yy  hh:mmx"
        IF RIGHT$(l$, 11) = " bytes free" THEN l$ = LEFT$(l$, 18) + "<free> bytes free"
        PRINT shown$; ": ["; l$; "]"
      LOOP
      CLOSE #1
    END IF
  END IF
LOOP
CHDIR "SUB"
PRINT "the program goes on"
END

missing:
  IF ERR = 53 THEN PRINT shown$; ": not there": opened = 0: RESUME NEXT
  IF ERR = 76 THEN PRINT "no folder SUB": RESUME NEXT
  PRINT "error"; ERR: END
