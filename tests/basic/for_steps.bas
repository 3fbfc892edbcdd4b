' FOR ... NEXT in each numeric type: the counter moves by the step in its
' own arithmetic, the loop ends past the limit either way, and a counter
' that would leave its type's range is Overflow.
ON ERROR GOTO trapped
FOR i% = 1 TO 10 STEP 4: PRINT i%; : NEXT: PRINT "after:"; i%
FOR i% = 5 TO 1 STEP -2: PRINT i%; : NEXT: PRINT "after:"; i%
FOR i% = 3 TO 1: PRINT "never"; : NEXT: PRINT "not entered:"; i%
FOR l& = 70000 TO 70002: PRINT l&; : NEXT: PRINT "after:"; l&
FOR s! = 0 TO 1 STEP .25: PRINT s!; : NEXT: PRINT "after:"; s!
FOR d# = 1 TO 0 STEP -.1#: n% = n% + 1: NEXT: PRINT "tenths:"; n%; "after:"; d# < 0
FOR i% = 32765 TO 32767: PRINT i%; : NEXT
PRINT "never printed"
END
trapped:
  PRINT "error"; ERR; "with the counter at"; i%
  END
