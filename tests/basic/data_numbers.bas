' Numbers in DATA and at INPUT may be hex (&H) or octal (&O, &); a DATA
' item that is no number is a Syntax error at its DATA line.
READ code%, octal%, plain%, negative%
PRINT code%; octal%; plain%; negative%
INPUT "a hex number"; h
INPUT "an octal one"; o
PRINT h; o
ON ERROR GOTO Bad
10 READ a, b, c
PRINT "read"; a; b; "and on after the trap"
ON ERROR GOTO 0
READ d, e$
PRINT "read"; d; " "; e$
READ f
PRINT "not reached"
END
Bad:
PRINT "error"; ERR; "in line"; ERL
RESUME NEXT
100 DATA &HB8, &O17, &17, &HFFFF
110 DATA 7, -2, 2x, 9
120 DATA "12", 3y
