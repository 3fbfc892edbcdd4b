' DAYLIB.BI: daylib's routines without CALL.
'$INCLUDE: 'DAYLIB.BI'
DATE2INT "01/01/2000", n%, w%
PRINT n%; w%
d$ = SPACE$(10)
INT2DATE d$, n% + 366, w%
PRINT d$; w%
