' GRAPHICS.BAS: QuickBASIC's graphics statements on one screen, first in
' SCREEN 12 (640 x 480, 16 colours), then, after a key, in SCREEN 13
' (320 x 200, 256 colours); a key switches between them, Esc ends.
DEFINT A-Z
DECLARE SUB Picture (mode)
DIM SHARED tile(2000)
COMMON SHARED w, h
mode = 12
DO
    ON ERROR GOTO nomode
    SCREEN mode
    ON ERROR GOTO 0
    IF mode = 12 THEN w = 640: h = 480 ELSE w = 320: h = 200
    Picture mode
    k$ = INPUT$(1)
    IF mode = 12 THEN mode = 13 ELSE mode = 12
LOOP UNTIL k$ = CHR$(27)
SCREEN 0
PRINT "The adapter showed both modes."
END

nomode:
SCREEN 0
PRINT "This PC's adapter has no SCREEN"; mode; "(a VGA has both)."
END

SUB Picture (mode)
    ' Scale: x and y of a 320 x 200 layout, to this mode's pixels.
    sx = w \ 320: sy = h \ 200
    CLS 0
    COLOR 15
    LOCATE 1, 2: PRINT "SCREEN"; mode; " - a key switches, Esc ends"

    ' LINE: lines from one corner, a box painted with a tile (PAINT), a
    ' filled box in it, a styled line.
    FOR i = 0 TO 7
        LINE (4 * sx, 16 * sy)-((4 + i * 9) * sx, 70 * sy), 9 + i MOD 7
    NEXT
    LINE (80 * sx, 16 * sy)-(120 * sx, 40 * sy), 14, B
    PAINT (100 * sx, 28 * sy), CHR$(&HAA) + CHR$(&H55) + CHR$(0) + CHR$(&HFF), 14
    LINE (88 * sx, 22 * sy)-(112 * sx, 34 * sy), 4, BF
    LINE (80 * sx, 46 * sy)-(120 * sx, 46 * sy), 15, , &HF0F0

    ' CIRCLE: a round circle (the mode's aspect), an ellipse, an arc and a
    ' slice with its radii.
    CIRCLE (150 * sx, 40 * sy), 22 * sx, 11
    CIRCLE (150 * sx, 40 * sy), 12 * sx, 13, , , 2.5
    CIRCLE (200 * sx, 40 * sy), 22 * sx, 10, 0, 3.14159
    CIRCLE (250 * sx, 40 * sy), 22 * sx, 12, -.5, -5.5

    ' PAINT: the slice in a colour (the box above took a tile).
    PAINT (235 * sx, 40 * sy), 12, 12

    ' DRAW: a star with turns, a house with X and VARPTR$.
    DRAW "C14 BM" + STR$(290 * sx) + "," + STR$(30 * sy)
    FOR i = 1 TO 5: DRAW "TA" + STR$((i * 144) MOD 360) + " R" + STR$(18 * sx): NEXT
    roof$ = "C10 E" + STR$(8 * sx) + " F" + STR$(8 * sx) + " L" + STR$(16 * sx)
    DRAW "TA0 BM" + STR$(280 * sx) + "," + STR$(70 * sy) + " X" + VARPTR$(roof$)
    DRAW "C10 D" + STR$(10 * sx) + " R" + STR$(16 * sx) + " U" + STR$(10 * sx)

    ' PSET and PRESET: a row of dots in every colour, one taken away.
    colours = 16: IF mode = 13 THEN colours = 256
    FOR i = 0 TO colours - 1
        PSET (4 * sx + i * 312& * sx \ colours, 80 * sy), i
    NEXT
    PRESET (4 * sx + 15 * 312& * sx \ colours, 80 * sy)

    ' GET and PUT: the star taken and put three times, in PSET, OR and XOR.
    GET (270 * sx, 10 * sy)-(310 * sx, 50 * sy), tile
    PUT (4 * sx, 90 * sy), tile, PSET
    PUT (50 * sx, 90 * sy), tile, OR
    PUT (96 * sx, 90 * sy), tile, XOR
    PUT (96 * sx, 90 * sy), tile, XOR
    PUT (96 * sx, 90 * sy), tile, PRESET

    ' VIEW and WINDOW: a framed viewport with its own coordinates, a sine
    ' curve drawn in them; PMAP gives the pixel of the curve's top.
    VIEW (150 * sx, 90 * sy)-(310 * sx, 140 * sy), 1, 15
    WINDOW (0, -1.2)-(6.283, 1.2)
    PSET (0, 0), 14
    FOR i = 1 TO 64
        LINE -(i * 6.283 / 64, SIN(i * 6.283 / 64)), 14
    NEXT
    top = PMAP(1, 1)
    WINDOW
    VIEW

    ' PALETTE: a band of colours 1 to 6, then attribute 6 changed to orange.
    FOR i = 1 TO 6
        LINE ((4 + (i - 1) * 20) * sx, 150 * sy)-((22 + (i - 1) * 20) * sx, 165 * sy), i, BF
    NEXT
    PALETTE 6, 63 + 256 * 32

    ' POINT: the colours read back, printed at the foot of the screen.
    IF mode = 12 THEN LOCATE 30, 2 ELSE LOCATE 25, 2
    PRINT "POINT box"; POINT(100 * sx, 28 * sy); "slice"; POINT(235 * sx, 40 * sy);
    PRINT "view"; POINT(152 * sx, 92 * sy); "top"; top;
END SUB
