' INT 33h through CALL INTERRUPT: the driver's reset tells whether a mouse
' is there and how many buttons it has, as QBKIT_PC chose them.
'$INCLUDE: 'QB.BI'
DIM regs AS RegType
regs.ax = 0
CALL INTERRUPT(&H33, regs, regs)
IF regs.ax = -1 THEN
    PRINT "mouse driver installed,"; regs.bx; "buttons"
    regs.ax = 7: regs.cx = 0: regs.dx = 319
    CALL INTERRUPT(&H33, regs, regs)
    regs.ax = 4: regs.cx = 500: regs.dx = 8
    CALL INTERRUPT(&H33, regs, regs)
    regs.ax = 3
    CALL INTERRUPT(&H33, regs, regs)
    PRINT "set to x=500 within 0-319: x"; regs.cx; "y"; regs.dx; "buttons"; regs.bx
ELSE
    PRINT "no mouse driver: AX ="; regs.ax
END IF
