' CORELIB.BI declares every corelib routine, so they are called without CALL.
'$INCLUDE: 'corelib.bi'
s$ = "stressed"
REVERSE s$
PRINT s$
UPCASE s$
PRINT s$
STRIP s$, "S", n%
PRINT LEFT$(s$, n%); n%
DATE2INT 12, 31, 1999, d%
INT2DATE m%, dd%, y%, d%
PRINT m%; dd%; y%
PRINTSCREEN
PRINT "printed"
