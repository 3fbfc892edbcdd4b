' A statement word before a colon is the statement, never a label: every
' line below runs both of its statements.
OPEN "NOTE.TXT" FOR OUTPUT AS #1
LPRINT : LPRINT "first"
LPRINT : LPRINT "second"
WRITE : PRINT "after WRITE"
BEEP: PRINT "after BEEP"
CLEAR: PRINT "after CLEAR"
PRINT "file 1 is";
RESET: PRINT " closed by RESET:";
OPEN "NOTE.TXT" FOR APPEND AS #1
PRINT " open again"
CLS: PRINT "after CLS"
SLEEP 1: PRINT "after SLEEP"
RANDOMIZE 1: PRINT "after RANDOMIZE"
