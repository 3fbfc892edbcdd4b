' ON n GOTO / GOSUB rounds n; n beyond the list (0 to 255) goes on after
' the statement, and n below 0 or above 255 is Illegal function call.
ON ERROR GOTO Refused
FOR i = 1 TO 10
  READ n!
  PRINT n!; "->";
  ON n! GOSUB One, Two
  PRINT " on"
NEXT
ON 2 GOTO One, Done
One:
  PRINT " one";
  RETURN
Two:
  PRINT " two";
  RETURN
Refused:
  PRINT " error"; ERR;
  RESUME NEXT
Done:
  PRINT "ON 2 GOTO took the second label"
DATA 1, 1.4, 1.6, 2.5, 0, 3, 255, -1, 256, -.4
