' A vector a program hooks is what CALL INTERRUPT reaches: an INT 60h
' handler of its own (SHL AX,1 / IRET), and an INT 21h hook that counts the
' calls and jumps on to DOS through the old vector, installed and taken
' out again with INT 21h 25h and 35h. The code lies in free memory at
' 7000:0000.
'$INCLUDE: 'QB.BI'
DIM regs AS RegType, regsx AS RegTypeX
DEF SEG = &H7000
FOR i = 0 TO 9
    READ byte%
    POKE i, byte%
NEXT
' 0000: inc word cs:[0020h] / jmp far cs:[0024h]; 0010: shl ax,1 / iret
DATA &H2E,&HFF,&H06,&H20,&H00, &H2E,&HFF,&H2E,&H24,&H00
POKE &H10, &HD1: POKE &H11, &HE0: POKE &H12, &HCF

regsx.ax = &H2560: regsx.ds = &H7000: regsx.dx = &H10
CALL INTERRUPTX(&H21, regsx, regsx)
regs.ax = 1234
CALL INTERRUPT(&H60, regs, regs)
PRINT "INT 60h doubled 1234:"; regs.ax

regsx.ax = &H3521
CALL INTERRUPTX(&H21, regsx, regsx)
oldseg& = regsx.es AND &HFFFF&: oldoff& = regsx.bx AND &HFFFF&
POKE &H24, oldoff& AND 255: POKE &H25, oldoff& \ 256
POKE &H26, oldseg& AND 255: POKE &H27, oldseg& \ 256
regsx.ax = &H2521: regsx.ds = &H7000: regsx.dx = 0
CALL INTERRUPTX(&H21, regsx, regsx)
FOR i = 1 TO 3
    regs.ax = &H2A00
    CALL INTERRUPT(&H21, regs, regs)
NEXT
PRINT "year through the hook:"; regs.cx; "calls counted:"; PEEK(&H20) + 256 * PEEK(&H21)
regsx.ax = &H2521: regsx.ds = VAL("&H" + HEX$(oldseg&)): regsx.dx = VAL("&H" + HEX$(oldoff&))
CALL INTERRUPTX(&H21, regsx, regsx)
regs.ax = &H2A00
CALL INTERRUPT(&H21, regs, regs)
PRINT "after the hook is out: calls counted:"; PEEK(&H20) + 256 * PEEK(&H21)
DEF SEG
