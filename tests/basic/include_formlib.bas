' FORMLIB.BI: formlib's routines without CALL, arrays passed whole.
'$INCLUDE: 'FORMLIB.BI'
t$ = "8005551234": mode% = 3
NFRMAT t$, mode%, 0
PRINT t$
t$ = "  both ends  "
STRIP t$
PRINT "["; t$; "]"
PCASE t$
PRINT t$
DIM words$(4)
CMDLINE words$(), n%
PRINT n%; words$(0); "/"; words$(1)
