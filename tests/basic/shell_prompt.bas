' SHELL alone: the C:\> prompt on the program's screen, a typed line run at
' a time until EXIT, then the program goes on where the prompt left the
' cursor.
PRINT "Type EXIT to return"
SHELL
PRINT "back, on row"; CSRLIN
OPEN "NOTE.TXT" FOR INPUT AS #1: LINE INPUT #1, l$: CLOSE #1
PRINT "NOTE.TXT holds: "; l$
