' With CORELIB.BI included, a routine given the wrong number of arguments
' is refused before the program runs, naming the routine.
'$INCLUDE: 'CORELIB.BI'
PRINT "never printed"
s$ = "abc"
REVERSE s$, 1
