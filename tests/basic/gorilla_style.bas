' A game in the manner of the banana-throwing one: names asked in text
' mode, then SCREEN 9 where the adapter has it and SCREEN 1 where it has
' not, a skyline of buildings with lit windows, a sun, two players, and a
' key to start. What stands on the first screen is checked with POINT.
DEFINT A-Z
DECLARE SUB Building (x, w, h, c)
DECLARE SUB Player (x, y)
COMMON SHARED mode, scrw, scrh, wincolour
CLS
PRINT "BANANA DUEL"
INPUT "Name of player 1"; p1$
INPUT "Name of player 2"; p2$
ON ERROR GOTO noega
mode = 9: SCREEN 9
ON ERROR GOTO 0
IF mode = 9 THEN
    scrw = 640: scrh = 350: wincolour = 14
    PALETTE 4, 36: COLOR 15, 1
ELSE
    scrw = 320: scrh = 200: wincolour = 3
    COLOR 0, 1
END IF
x = 0: b = 0
DO WHILE x < scrw
    READ w, h
    w = w * (scrw \ 64) \ 10: h = h * (scrh \ 10) \ 35
    Building x, w, h, 1 + b MOD 3
    IF b = 1 THEN Player x + w \ 2, scrh - h
    IF b = 6 THEN Player x + w \ 2, scrh - h
    x = x + w + 2: b = b + 1
LOOP
CIRCLE (scrw \ 2, scrh \ 8), scrh \ 20, wincolour
PAINT (scrw \ 2, scrh \ 8), wincolour
LOCATE 1, 1: PRINT p1$; " vs "; p2$
k$ = INPUT$(1)
PRINT "SCREEN"; mode; "buildings"; b; "sun"; POINT(scrw \ 2, scrh \ 8)
END
noega:
mode = 1: SCREEN 1
RESUME NEXT
DATA 60,200, 70,120, 50,240, 80,160, 60,280, 70,140, 90,180, 60,220, 80,150, 70,260

SUB Building (x, w, h, c)
    LINE (x, scrh - 1)-(x + w, scrh - h), c, BF
    FOR wy = scrh - h + 6 TO scrh - 10 STEP 12
        FOR wx = x + 4 TO x + w - 6 STEP 10
            LINE (wx, wy)-(wx + 3, wy + 5), wincolour, BF
        NEXT
    NEXT
END SUB

SUB Player (x, y)
    CIRCLE (x, y - 14), 5, wincolour
    LINE (x - 5, y - 9)-(x + 5, y - 1), wincolour, BF
END SUB
