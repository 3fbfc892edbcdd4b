' CALL INTERRUPT and INTERRUPTX with QB.BI's records: the DOS date, the
' BIOS cursor, the current directory into a string by VARSEG and SADD, and
' the older array form INT86OLD.
'$INCLUDE: 'QB.BI'
DIM regs AS RegType, regsx AS RegTypeX
DIM days$(6)
FOR i = 0 TO 6: READ days$(i): NEXT
DATA Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday

regs.ax = &H2A00
CALL INTERRUPT(&H21, regs, regs)
d$ = RIGHT$("0" + LTRIM$(STR$(regs.dx \ 256)), 2) + "-" + RIGHT$("0" + LTRIM$(STR$(regs.dx AND 255)), 2) + "-" + LTRIM$(STR$(regs.cx))
PRINT "INT 21h 2Ah: "; d$; " "; days$(regs.ax AND 255); "; DATE$ "; DATE$

LOCATE 7, 12
regs.ax = &H300: regs.bx = 0
CALL INTERRUPT(&H10, regs, regs)
row = regs.dx \ 256 + 1: col = (regs.dx AND 255) + 1
LOCATE 8, 1
PRINT "INT 10h 03h after LOCATE 7, 12: row"; row; "column"; col

MKDIR "REPORTS"
CHDIR "REPORTS"
path$ = SPACE$(64)
regsx.ax = &H4700: regsx.dx = 0
regsx.ds = VARSEG(path$): regsx.si = SADD(path$)
CALL INTERRUPTX(&H21, regsx, regsx)
PRINT "INT 21h 47h: \"; LEFT$(path$, INSTR(path$, CHR$(0)) - 1); " carry"; regsx.flags AND 1
regsx.ax = &H4700: regsx.dx = 9: regsx.ds = -1
CALL INTERRUPTX(&H21, regsx, regsx)
PRINT "drive 9: carry"; regsx.flags AND 1; "error"; regsx.ax
CHDIR ".."
RMDIR "REPORTS"

DIM inary%(7), outary%(7)
inary%(0) = &H3000
CALL INT86OLD(&H21, inary%(), outary%())
PRINT "INT86OLD 21h 30h: DOS"; outary%(0) AND 255; "."; outary%(0) \ 256
