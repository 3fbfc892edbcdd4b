' WIDTH of files and devices: WIDTH #n folds the lines PRINT # writes at
' once; WIDTH "LPT1:" is the width of the printer files opened later (80
' until then); WIDTH LPRINT folds LPRINT's lines (80 until then); 255 is
' no width. A line end is put before the first character past the width.
OPEN "FOLDED.TXT" FOR OUTPUT AS #1
WIDTH #1, 10
PRINT #1, "abcdefghijklmnopqrstuvwxy"
PRINT #1, "0123456789";
PRINT #1, "!"
PRINT #1, "tab"; TAB(8); "at 8"
WIDTH #1, 255
PRINT #1, STRING$(300, "=")
CLOSE #1
OPEN "FOLDED.TXT" FOR INPUT AS #1
DO UNTIL EOF(1)
  LINE INPUT #1, l$
  PRINT LEN(l$); LEFT$(l$, 30)
LOOP
CLOSE #1

LPRINT STRING$(85, "a")
WIDTH LPRINT 20
LPRINT STRING$(25, "b")
WIDTH LPRINT 255
LPRINT STRING$(100, "c")
OPEN "LPT1:" FOR OUTPUT AS #2
PRINT #2, STRING$(90, "d")
CLOSE #2
WIDTH "lpt1:", 30
OPEN "LPT1:" FOR OUTPUT AS #2
PRINT #2, STRING$(40, "e")
WIDTH #2, 255
PRINT #2, STRING$(40, "f")
CLOSE #2
WIDTH "SCRN:", 40
PRINT "WIDTH "; CHR$(34); "SCRN:"; CHR$(34); ", 40 makes"; POS(0); "of 40 columns"

' The errors: a file not open, widths of 0 and 256, names of no device
' WIDTH knows, a screen width the screen has not.
ON ERROR GOTO refused
WIDTH #3, 20
OPEN "OTHER.TXT" FOR OUTPUT AS #3
WIDTH #3, 0
WIDTH #3, 256
WIDTH "LPT4:", 40
WIDTH "KYBD:", 40
WIDTH "FOLDED.TXT", 40
WIDTH "SCRN:", 132
WIDTH LPRINT 0
d$ = "COM1:": WIDTH d$, 300
END

refused:
PRINT "error"; ERR
RESUME NEXT
