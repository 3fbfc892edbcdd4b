' A folder walked with INT 21h 4Eh and 4Fh through INTERRUPTX, the
' transfer area a string of the program's set by 1Ah, DS = -1 for DGROUP.
'$INCLUDE: 'QB.BI'
DIM regs AS RegTypeX
MKDIR "LETTERS"
FOR i = 1 TO 3
    OPEN "LETTERS\NOTE" + LTRIM$(STR$(i)) + ".TXT" FOR OUTPUT AS #1
    PRINT #1, STRING$(i * 10, "x");
    CLOSE #1
NEXT
OPEN "LETTERS\README" FOR OUTPUT AS #1: CLOSE #1

dta$ = STRING$(43, 0)
regs.ax = &H1A00: regs.ds = -1: regs.dx = SADD(dta$)
CALL INTERRUPTX(&H21, regs, regs)

spec$ = "LETTERS\*.TXT" + CHR$(0)
regs.ax = &H4E00: regs.cx = 0: regs.ds = -1: regs.dx = SADD(spec$)
CALL INTERRUPTX(&H21, regs, regs)
DO WHILE (regs.flags AND 1) = 0
    found$ = MID$(dta$, 31, 13)
    found$ = LEFT$(found$, INSTR(found$, CHR$(0)) - 1)
    size& = CVL(MID$(dta$, 27, 4))
    PRINT found$; TAB(16); size&; "bytes"
    regs.ax = &H4F00: regs.ds = -1
    CALL INTERRUPTX(&H21, regs, regs)
LOOP
PRINT "end of the walk: error"; regs.ax

spec$ = "LETTERS\*.DOC" + CHR$(0)
regs.ax = &H4E00: regs.cx = 0: regs.ds = -1: regs.dx = SADD(spec$)
CALL INTERRUPTX(&H21, regs, regs)
PRINT "*.DOC: carry"; regs.flags AND 1; "error"; regs.ax
KILL "LETTERS\*.*"
RMDIR "LETTERS"
