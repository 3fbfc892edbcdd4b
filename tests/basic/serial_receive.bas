' A modem's answers come in on COM1 from a script of bytes, while what the
' program sends goes to a file: LOC counts what waits, EOF is true when
' nothing does, and a read with nothing coming times out.
ON ERROR GOTO Trouble
OPEN "COM1:2400,N,8,1" FOR RANDOM AS #1
PRINT #1, "ATZ"
PRINT "waiting:"; LOC(1); " EOF:"; EOF(1)
a$ = INPUT$(4, #1)
PRINT "first answer: "; LEFT$(a$, 2); " then"; ASC(MID$(a$, 3)); ASC(MID$(a$, 4))
LINE INPUT #1, l$
PRINT "line: "; l$; " waiting:"; LOC(1); " EOF:"; EOF(1)
x$ = INPUT$(1, #1)
PRINT "never"
Trouble:
PRINT "error"; ERR
CLOSE #1
END
