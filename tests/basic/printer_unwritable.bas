' A printer file QBKIT_PC names in a folder that does not exist stops the
' program before it starts, the message naming the program, the file and why.
PRINT "never"
