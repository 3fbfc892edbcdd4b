' TRON traces each numbered or labelled line as it runs, on standard
' error; TROFF stops.
DECLARE SUB Count (n)
PRINT "not traced"
TRON
10 PRINT "line ten"
20 GOSUB Twice
30 Count 2
TROFF
40 PRINT "not traced again"
END
Twice:
  PRINT "in the subroutine"
  RETURN

SUB Count (n)
Again:
  n = n - 1
  IF n > 0 THEN GOTO Again
  PRINT "counted down"
END SUB
