' LPOS(n): n is the printer, 0 to 3 (0 and 1 both LPT1); others are refused.
LPRINT "abc";
PRINT LPOS(0); LPOS(1); LPOS(3)
ON ERROR GOTO t
PRINT LPOS(4)
PRINT LPOS(-1)
PRINT LPOS(32768)
END
t: PRINT "error"; ERR: RESUME NEXT
