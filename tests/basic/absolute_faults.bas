' Machine code that goes wrong ends the CALL ABSOLUTE with an error that
' names it and where it stopped (the code is put in free memory at
' 7000:0000). This routine forgets that it was given an argument: RETF
' instead of RETF 2.
DEF SEG = &H7000
POKE 0, &HCB
PRINT "calling"
CALL ABSOLUTE(n%, 0)
PRINT "not reached"
