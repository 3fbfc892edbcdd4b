' QBKIT_PC=speed=1000: a thousand statements a second, so that a program
' that times a FOR loop to learn the PC's speed divides by no zero.
DEFINT A-Z
Start! = TIMER
FOR i = 1 TO 1000: NEXT
Loop1! = TIMER - Start!
IF Loop1! >= .5 AND Loop1! <= 5 THEN PRINT "1000 steps take about a second"
Start! = TIMER
FOR i = 1 TO 4000: NEXT
Loop4! = TIMER - Start!
Ratio! = Loop4! / Loop1!
IF Ratio! > 3 AND Ratio! < 5 THEN PRINT "4000 steps about four times as long"
' SLEEP's time is its own, not the statements'
Start! = TIMER
SLEEP 2
Slept! = TIMER - Start!
IF Slept! >= 2 AND Slept! < 2.2 THEN PRINT "SLEEP 2 is two seconds"
