' SHELL "DIR ... > file" and the listing read back: DOS 3.30's layout, the
' volume and folder lines, then one line a name (name in columns 1-8,
' extension 10-12, size or <DIR>, date, time) and the count with the free
' space. The dates and times are those of the host's files, so each is
' shown as its form; so is the free space. All of it in a folder of its own.
MKDIR "WORK": CHDIR "WORK"
MKDIR "DATA"
OPEN "REPORT.TXT" FOR OUTPUT AS #1: PRINT #1, STRING$(98, "x"): CLOSE #1
OPEN "DATA\A.DAT" FOR OUTPUT AS #1: PRINT #1, "1": CLOSE #1
OPEN "NOEXT" FOR OUTPUT AS #1: CLOSE #1
FOR i = 1 TO 5
  READ spec$
  SHELL "DIR " + spec$ + " > LIST.TMP"
  PRINT "--- DIR "; spec$
  OPEN "LIST.TMP" FOR INPUT AS #1
  DO WHILE NOT EOF(1)
    LINE INPUT #1, l$
    PRINT masked$(l$)
  LOOP
  CLOSE #1
NEXT
DATA "", "DATA", "*.XYZ", "/W", "\WORK\DATA\..\*.TXT"
KILL "LIST.TMP"
END

FUNCTION masked$ (l$)
  ' A name's line: columns 24-31 hold mm-dd-yy, 34-39 hh:mm and a or p.
  IF LEN(l$) = 39 AND (MID$(l$, 14, 5) = "<DIR>" OR VAL(MID$(l$, 13, 9)) > 0 OR MID$(l$, 21, 1) = "0") THEN
    d$ = MID$(l$, 24, 8): t$ = MID$(l$, 34, 6)
    ok = MID$(d$, 3, 1) = "-" AND MID$(d$, 6, 1) = "-" AND MID$(t$, 3, 1) = ":"
    ok = ok AND INSTR("ap", RIGHT$(t$, 1)) > 0 AND MID$(l$, 22, 2) = "  " AND MID$(l$, 32, 2) = "  "
    IF ok THEN masked$ = LEFT$(l$, 23) + "mm-dd-yy  hh:mmx" ELSE masked$ = l$ + " <- bad date or time"
  ELSEIF INSTR(l$, " File(s) ") = 10 AND RIGHT$(l$, 11) = " bytes free" THEN
    masked$ = LEFT$(l$, 18) + "<free> bytes free"
  ELSE
    masked$ = l$
  END IF
END FUNCTION
