' A falling-blocks game in the manner of QBasic's own: SCREEN 8 where the
' adapter has it, else SCREEN 1; block pictures made with GET, moved with
' PUT, keys read with INKEY$ in its idle loop. The first moves, then Esc.
DEFINT A-Z
DIM block(200), blank(200)
ON ERROR GOTO nomode
mode = 8: SCREEN 8
ON ERROR GOTO 0
size = 8: left = 40
LINE (0, 0)-(size - 1, size - 1), 2, BF
LINE (0, 0)-(size - 1, size - 1), 3, B
GET (0, 0)-(size - 1, size - 1), block
LINE (0, 0)-(size - 1, size - 1), 0, BF
GET (0, 0)-(size - 1, size - 1), blank
LINE (left - 2, 20)-(left + 10 * size + 1, 20 + 20 * size + 1), 1, B
col = 4: row = 0
PUT (left + col * size, 21 + row * size), block, PSET
DO
    k$ = INKEY$
    IF k$ = CHR$(27) THEN EXIT DO
    IF k$ <> "" THEN
        PUT (left + col * size, 21 + row * size), blank, PSET
        SELECT CASE k$
            CASE CHR$(0) + "K": IF col > 0 THEN col = col - 1
            CASE CHR$(0) + "M": IF col < 9 THEN col = col + 1
            CASE CHR$(0) + "P": IF row < 19 THEN row = row + 1
        END SELECT
        PUT (left + col * size, 21 + row * size), block, PSET
        moves = moves + 1
    END IF
LOOP
x = left + col * size: y = 21 + row * size
PRINT "SCREEN"; mode; "moves"; moves; "at"; col; row; "block"; POINT(x + 3, y + 3); POINT(x, y)
END
nomode:
mode = 1: SCREEN 1
RESUME NEXT
