' VIEW sets the pixels drawn in and where coordinates count from, WINDOW
' the program's own coordinates, PMAP the way between them. Text stays in
' the top two rows.
SCREEN 13
VIEW PRINT 1 TO 2
VIEW (100, 50)-(199, 149), 1, 2
PRINT "view"; POINT(0, 0); POINT(99, 99); POINT(100, 0); PMAP(0, 0)
PRINT "outside the view"; POINT(-1, -1)
WINDOW (-1, -1)-(1, 1)
PRINT "window"; PMAP(-1, 0); PMAP(-1, 1); PMAP(1, 0); PMAP(1, 1); PMAP(0, 0); PMAP(0, 1)
PRINT "back"; PMAP(99, 2); PMAP(0, 3)
PSET (0, 0), 6
WINDOW
PRINT "pset"; POINT(50, 50)
WINDOW SCREEN (0, 0)-(10, 10)
PRINT "screen"; PMAP(0, 1); PMAP(10, 1)
VIEW SCREEN (10, 40)-(19, 49)
WINDOW
PSET (12, 42), 7: PSET (5, 35), 7
PRINT "view screen"; POINT(12, 42); POINT(5, 35)
VIEW
PSET (5, 35), 8
PRINT "whole"; POINT(5, 35)
ON ERROR GOTO failed
VIEW (0, 0)-(320, 10)
WINDOW (1, 1)-(1, 5)
END
failed:
PRINT "error"; ERR
RESUME NEXT
