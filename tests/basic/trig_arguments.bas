' SIN, COS, TAN and ATN take any argument, however large (only a SINGLE
' EXP overflows above 88.02969), and work out their argument once.
DEF FnCounted! (x!)
  calls = calls + 1
  FnCounted! = x!
END DEF
PRINT SIN(100); COS(1000!); TAN(89); ATN(1E+30)
PRINT SIN(100#); ATN(-1D+300)
calls = 0
x = SIN(FnCounted!(200)) + COS(FnCounted!(200)) + TAN(FnCounted!(200)) + ATN(FnCounted!(200))
PRINT "calls:"; calls
ON ERROR GOTO Trap
PRINT EXP(88.1!)
END
Trap:
  PRINT "EXP error"; ERR
  RESUME NEXT
