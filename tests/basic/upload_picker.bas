' The upload picker of a shareware terminal program, as such programs were
' written: the mouse driver through INT 33h (reset, show, hide, position
' and buttons, ranges) and the files to send found with INT 21h 1Ah, 4Eh
' and 4Fh with DS = -1. A click on a name, or the arrows and Enter, picks
' the file; Esc gives up.
DEFINT A-Z
'$INCLUDE: 'QB.BI'
DECLARE SUB Mouse (fn, bx, cx, dx)
DECLARE SUB ShowList ()
DIM SHARED regs AS RegType, regsx AS RegTypeX
DIM SHARED file$(20), size&(20), count, current, hasmouse
CONST top = 5

' The files: the transfer area in a string, the pattern ASCIIZ.
dta$ = STRING$(43, 0)
regsx.ax = &H1A00: regsx.ds = -1: regsx.dx = SADD(dta$)
CALL INTERRUPTX(&H21, regsx, regsx)
spec$ = "*.MSG" + CHR$(0)
regsx.ax = &H4E00: regsx.cx = 0: regsx.ds = -1: regsx.dx = SADD(spec$)
CALL INTERRUPTX(&H21, regsx, regsx)
DO WHILE (regsx.flags AND 1) = 0 AND count < 20
    count = count + 1
    f$ = MID$(dta$, 31, 13)
    file$(count) = LEFT$(f$, INSTR(f$, CHR$(0)) - 1)
    size&(count) = CVL(MID$(dta$, 27, 4))
    regsx.ax = &H4F00: regsx.ds = -1
    CALL INTERRUPTX(&H21, regsx, regsx)
LOOP

CLS
PRINT "UPLOAD - pick a file to send"
IF count = 0 THEN PRINT "No *.MSG files here.": END
Mouse 0, buttons, 0, 0
hasmouse = buttons <> 0
IF hasmouse THEN
    PRINT "Mouse driver found:"; buttons; "buttons. Click a file, or use the arrows."
    Mouse 7, 0, 0, 639
    Mouse 8, 0, 8 * (top - 1), 8 * (top + count - 2)
ELSE
    PRINT "No mouse: use the arrows and Enter."
END IF
current = 1
ShowList

picked = 0
DO
    k$ = INKEY$
    SELECT CASE k$
        CASE CHR$(0) + "H": IF current > 1 THEN current = current - 1: ShowList
        CASE CHR$(0) + "P": IF current < count THEN current = current + 1: ShowList
        CASE CHR$(13): picked = current
        CASE CHR$(27): EXIT DO
    END SELECT
    IF hasmouse AND picked = 0 THEN
        Mouse 3, b, x, y
        IF b AND 1 THEN
            row = y \ 8 + 1
            IF row >= top AND row < top + count THEN picked = row - top + 1
        END IF
    END IF
LOOP UNTIL picked

IF hasmouse THEN Mouse 2, 0, 0, 0
LOCATE top + count + 1, 1
IF picked THEN
    PRINT "Sending "; file$(picked); ","; size&(picked); "bytes, with XMODEM."
ELSE
    PRINT "Nothing sent."
END IF
END

' INT 33h function fn with BX, CX and DX; they come back changed.
SUB Mouse (fn, bx, cx, dx)
    regs.ax = fn: regs.bx = bx: regs.cx = cx: regs.dx = dx
    CALL INTERRUPT(&H33, regs, regs)
    IF fn = 0 THEN bx = regs.bx AND (regs.ax <> 0) ELSE bx = regs.bx
    cx = regs.cx: dx = regs.dx
END SUB

' The names, the current one in reverse, with the pointer hidden while
' the screen changes under it.
SUB ShowList
    IF hasmouse THEN Mouse 2, 0, 0, 0
    FOR i = 1 TO count
        LOCATE top + i - 1, 3
        IF i = current THEN COLOR 0, 7 ELSE COLOR 7, 0
        PRINT LEFT$(file$(i) + SPACE$(12), 12); size&(i);
        COLOR 7, 0
    NEXT
    IF hasmouse THEN Mouse 1, 0, 0, 0
END SUB
