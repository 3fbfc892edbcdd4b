' LPRINT and LPRINT USING to the printer file, read back through DOS; OUT,
' INP and WAIT on the modelled ports; BSAVE and BLOAD in the current
' segment.
LPRINT "to the printer"; 1; "b", "zone"
LPRINT USING "##.## and &"; 3.14159; "text"
LPRINT TAB(5); "tab";
LPRINT " same line"
OPEN "OUT.PRN" FOR INPUT AS #1
DO WHILE NOT EOF(1)
  LINE INPUT #1, l$
  PRINT "printed: ["; l$; "]"
LOOP
CLOSE
OUT &H3FF, 123
PRINT "COM1 scratch register:"; INP(&H3FF)
WAIT &H3FF, 128, 128
PRINT "WAIT for a bit that is clear, XOR'd"
WAIT &H3DA, 1
PRINT "WAIT for the display retrace"
DIM a%(4), b%(4)
FOR i = 0 TO 4: a%(i) = i * 1111: NEXT
DEF SEG = VARSEG(a%(0))
BSAVE "ARRAY.BIN", VARPTR(a%(0)), 10
BLOAD "ARRAY.BIN", VARPTR(b%(0))
DEF SEG
FOR i = 0 TO 4: PRINT b%(i); : NEXT
PRINT
OPEN "ARRAY.BIN" FOR BINARY AS #2
h$ = INPUT$(7, #2)
PRINT "header:"; ASC(h$); "length:"; CVI(MID$(h$, 6, 2)); "file:"; LOF(2)
CLOSE
DEF SEG = &HB800
POKE 0, 65: POKE 1, 31
BSAVE "SCREEN.BIN", 0, 2
POKE 0, 32
BLOAD "SCREEN.BIN"
PRINT "back on the screen:"; PEEK(0); PEEK(1)
DEF SEG
ON ERROR GOTO failed
BLOAD "OUT.PRN"
BLOAD "MISSING.BIN"
OUT 65536, 1
OUT 1, 256
END
failed:
PRINT "error"; ERR
RESUME NEXT
