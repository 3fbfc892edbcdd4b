DECLARE SUB Climb (n%)
' The frames of SUBs, their copies of arguments and their variables live on
' the stack that CLEAR ,,n sizes: a SUB that stops when FRE(-2) runs low
' goes about ten times deeper with ten times the stack, and SP is back
' where it was when the calls return.
CLEAR , , 4000
Climb 1
OPEN "DEPTH.TXT" FOR OUTPUT AS #1: PRINT #1, deepest%: CLOSE
CLEAR , , 40000
before& = FRE(-2)
Climb 1
OPEN "DEPTH.TXT" FOR INPUT AS #1: INPUT #1, shallow%: CLOSE
PRINT "CLEAR ,,4000 above 50 deep:"; shallow% > 50
PRINT "CLEAR ,,40000 ten times deeper:"; deepest% > 9 * shallow% AND deepest% < 11 * shallow%
PRINT "FRE(-2) back after the calls:"; FRE(-2) = before&
' GOSUBs take the stack too: an endless one is Out of stack space, which
' ON ERROR does not take.
ON ERROR GOTO trapped
CLEAR , , 1000
GOSUB again
END
again:
  n% = n% + 1
  IF n% MOD 100 = 0 THEN PRINT n%; "GOSUBs"
  GOSUB again
trapped:
  PRINT "trapped"
  RESUME NEXT

SUB Climb (n%)
  SHARED deepest%
  DIM here AS STRING * 20, x#
  IF n% > deepest% THEN deepest% = n%
  IF FRE(-2) > 200 THEN Climb n% + 1
END SUB
