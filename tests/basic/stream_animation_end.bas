' An animation that glances at INKEY$ between frames that move along a row:
' once its script of keys is spent, its clock runs on and the run ends
' after a minute of it, as with nobody at the keyboard.
CLS
x = 1
DO
  LOCATE 10, x: PRINT " *";
  SOUND 0, 91    ' five seconds between frames
  k$ = INKEY$
  IF k$ = "q" THEN EXIT DO
  x = x + 1: IF x > 70 THEN x = 1
LOOP
PRINT "never"
