' SLEEP on the clock, WIDTH 40 and back to 80, SCREEN 0; a mode QuickBASIC
' has not (40 x 30, 132 columns, SCREEN 5) is Illegal function call.
t = TIMER
SLEEP 2
PRINT "slept:"; INT(TIMER - t + .5)
WIDTH 40
PRINT STRING$(45, "x")
PRINT "forty:"; POS(0)
WIDTH 40, 25
ON ERROR GOTO refused
WIDTH 40, 30
WIDTH 132
SCREEN 0, 0, 1, 1
PRINT "page one"
SCREEN 0, , 0
PRINT "page zero"
SCREEN 5
END
refused:
PRINT "error"; ERR
RESUME NEXT
