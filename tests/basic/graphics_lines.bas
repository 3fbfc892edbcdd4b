' LINE: both ends drawn, boxes and filled boxes, STEP, the last point, the
' style mask; PSET and PRESET. Text stays in the top two rows.
SCREEN 13
VIEW PRINT 1 TO 2
LINE (10, 120)-(50, 160), 4
PRINT "ends"; POINT(10, 120); POINT(50, 160); POINT(30, 140); POINT(51, 161)
LINE -(90, 160), 5
PRINT "from last"; POINT(51, 160); POINT(90, 160); POINT(91, 160)
LINE (100, 100)-STEP(20, 10), 6, B
PRINT "box"; POINT(100, 100); POINT(120, 110); POINT(120, 100); POINT(110, 100); POINT(110, 105)
LINE (150, 110)-(130, 100), 7, BF
PRINT "filled"; POINT(130, 100); POINT(140, 105); POINT(150, 110); POINT(151, 110)
LINE (0, 50)-(15, 50), 8, , &HF0F0
s$ = ""
FOR x = 0 TO 15: s$ = s$ + CHR$(48 + SGN(POINT(x, 50))): NEXT
PRINT "style "; s$
PSET (200, 40): PRINT "pset"; POINT(200, 40)
PSET STEP(5, 5), 9: PRINT "step"; POINT(205, 45); POINT(0); POINT(1)
PRESET (205, 45): PRINT "preset"; POINT(205, 45)
LINE (-50, 199)-(400, 199), 3
n = 0
FOR x = 0 TO 319: n = n - (POINT(x, 199) = 3): NEXT
PRINT "clipped"; n
