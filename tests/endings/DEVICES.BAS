' The printer and the first serial line, each on a file that refuses it.
ON ERROR GOTO refused
LPRINT "to the printer"
OPEN "LPT1:" FOR OUTPUT AS #1
PRINT #1, "to LPT1:"
CLOSE #1
OPEN "COM1:9600,N,8,1" FOR OUTPUT AS #2
PRINT #2, "to COM1:"
CLOSE #2
PRINT "done"
END
refused:
PRINT "error"; ERR
RESUME NEXT
