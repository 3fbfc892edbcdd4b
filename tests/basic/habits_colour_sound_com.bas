' Three habits of programs written for QuickBASIC 4.5: a background colour
' of 8-15 (shown as its low three bits), SOUND 0 as a pause, and a COM
' setting string with an empty option at its end.
COLOR 12, 12
PRINT "A";
PRINT " attribute"; SCREEN(1, 1, 1)
COLOR 7, 0
t! = TIMER
SOUND 0, 18.2
PRINT "rested"; INT(TIMER - t! + .5); "second"
OPEN "COM1:9600,N,8,1," FOR RANDOM AS #1
PRINT #1, "hello"
CLOSE #1
PRINT "COM1 opened and closed"
