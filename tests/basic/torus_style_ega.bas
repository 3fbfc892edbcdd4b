' In the manner of the torus demonstration: the modes the adapter has are
' found by trying them (12, 13, 9, 1, 10) under ON ERROR, the best one is
' taken, a ring of ellipses drawn, and its colours rotated with PALETTE.
DEFINT A-Z
DIM modes(5)
ON ERROR GOTO absent
FOR i = 1 TO 5
    READ m
    ok = -1
    SCREEN m
    IF ok THEN n = n + 1: modes(n) = m
NEXT
ON ERROR GOTO 0
SCREEN 0
PRINT "Modes:";
FOR i = 1 TO n: PRINT modes(i);: NEXT
PRINT
best = modes(1)
SCREEN best
SELECT CASE best
    CASE 12: w = 640: h = 480: colours = 16
    CASE 13: w = 320: h = 200: colours = 256
    CASE 9: w = 640: h = 350: colours = 16
    CASE ELSE: w = 320: h = 200: colours = 4
END SELECT
WINDOW (-1.5, -1)-(1.5, 1)
FOR t = 0 TO 23
    a! = t * 6.283185 / 24
    CIRCLE (COS(a!) * .8, SIN(a!) * .45), .25, 1 + t MOD (colours - 1), , , .6
NEXT
lit = 0
WINDOW
FOR x = 0 TO w - 1: lit = lit - (POINT(x, h \ 2) > 0): NEXT
IF colours = 16 THEN
    FOR turn = 1 TO 3
        FOR c = 1 TO 15: PALETTE c, (c + turn) MOD 16: NEXT
    NEXT
END IF
k$ = INPUT$(1)
SCREEN 0
PRINT "torus in SCREEN"; best; "crosses the middle line"; lit > 4
END
absent:
ok = 0
RESUME NEXT
DATA 12, 13, 9, 1, 10
