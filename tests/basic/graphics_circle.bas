' CIRCLE passes through its four axis points with the mode's default aspect
' (round on a 4:3 screen); arcs and radii to negative angles. Text stays in
' the top two rows.
CONST PI = 3.141593
ON ERROR GOTO failed
FOR i = 1 TO 4
    READ mode, x, y, r
    SCREEN mode
    VIEW PRINT 1 TO 2
    SELECT CASE mode
        CASE 1, 13: aspect = 4 / 3 * 200 / 320
        CASE 9: aspect = 4 / 3 * 350 / 640
        CASE 12: aspect = 1
    END SELECT
    ry = CINT(r * aspect)
    CIRCLE (x, y), r, 1
    PRINT "SCREEN"; mode; "ry"; ry; ":"; POINT(x + r, y); POINT(x - r, y); POINT(x, y - ry); POINT(x, y + ry);
    PRINT POINT(x + r + 1, y); POINT(x, y - ry - 1); POINT(x, y)
NEXT
SCREEN 13
VIEW PRINT 1 TO 2
CIRCLE (100, 100), 40, 2, 0, PI / 2, 1
PRINT "arc"; POINT(140, 100); POINT(100, 60); POINT(60, 100); POINT(100, 140)
CIRCLE (200, 100), 40, 3, -PI, -PI * 3 / 2, 1
PRINT "radii"; POINT(160, 100); POINT(180, 100); POINT(200, 120); POINT(240, 100)
CIRCLE (270, 100), 20, 4, , , 2
PRINT "tall"; POINT(270, 80); POINT(280, 100); POINT(281, 100)
CIRCLE (10, 10), 5, 1, 7
END
failed:
PRINT "error"; ERR
RESUME NEXT
DATA 13, 160, 100, 50
DATA 12, 320, 240, 100
DATA 9, 320, 175, 80
DATA 1, 160, 100, 60
